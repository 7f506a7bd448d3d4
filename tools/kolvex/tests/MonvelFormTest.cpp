#include "MonvelForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStatusBar>
#include <QTcpServer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Folders.h"
#include "KolboutBox.h"
#include "KolvexSettings.h"
#include "LoadForm.h"
#include "Notifier.h"
#include "RateDownload.h"
#include "TempHome.h"
#include "TextFitCheck.h"
#include "TestServers.h"

using namespace kolvextest;
namespace fs = std::filesystem;

namespace {


const char* kStored =
    "[MonvelForm]\nUrl=http://127.0.0.1:1/none\nDate=1.12.2026\nEUR=1.0000\nUSD=1.1650\n"
    "GBP=0.8710\nJPY=181.2000\nSEK=10.9200\nMLT=0.429300\nIDR=https://old/address\nForm=5000,6000\n";

class MonvelFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::DataDir = testsupport::MakeTempDir("kolvex").string() + "/";
    TMonvelForm::PixelsPerInch = [this] { return ppi_; };
  }
  void TearDown() override {
    if (MonvelForm) delete MonvelForm;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WaitFor([] { return kolvex::ThLataus::RunningCount() == 0; }, 2000);
  }
  void WriteIni(const std::string& text) { std::ofstream(platform::DataDir + "kolvex.ini") << text; }
  std::string ReadIni() {
    std::ifstream in(platform::DataDir + "kolvex.ini");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  TMonvelForm* Open() { return TMonvelForm::ShowWindow(nullptr); }
  template <class T = QLineEdit>
  T* Get(const char* name) {
    T* w = MonvelForm->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Text(const char* name) { return Get<QLineEdit>(name)->text(); }
  void Trigger(const char* action) { MonvelForm->findChild<QAction*>(action)->trigger(); }
  // The result text of the status bar, and whether it is on screen.
  std::string StatusText() {
    for (QLabel* l : Get<QStatusBar>("StatusBar1")->findChildren<QLabel*>())
      if (l->isVisible() && !l->text().isEmpty()) return l->text().toStdString();
    return Get<QStatusBar>("StatusBar1")->currentMessage().toStdString();
  }
  QString RowText(int column) {
    return LoadForm ? LoadForm->lvLataukset->topLevelItem(0)->text(column) : QString();
  }

  // "Get Rates" from the page at url, until the parser has closed the Loading window.
  bool GetRatesFrom(const QString& url) {
    Get("edUrl")->setText(url);
    Trigger("GetRates1");
    QPointer<TLoadForm> load = LoadForm;
    return WaitFor([&] { return load.isNull(); });
  }

  // A download that has its first 400 bytes and waits for more.
  bool StartStalledDownload(const PageServer& slow) {
    WriteIni(kStored);
    Open();
    Get("edUrl")->setText(slow.Url());
    Trigger("GetRates1");
    return WaitFor([&] { return RowText(2) == "400"; });
  }

  int ppi_ = 96;
  platform::RecordingNotifier notes_;
};

}  // namespace

TEST_F(MonvelFormTest, RowsHaveTheirNamesHintsAndFixedRates) {
  Open();
  EXPECT_EQ(MonvelForm->windowTitle(), "Kolvex");
  EXPECT_EQ(MonvelForm->objectName(), "MonvelForm");
  int rows = 0;
  for (const auto& c : kolvex::Currencies()) {
    const std::string s = kolvex::ControlSuffix(c.code);
    auto* b = MonvelForm->findChild<QRadioButton*>(QString::fromStdString(kolvex::ButtonName(c.code)));
    ASSERT_NE(b, nullptr) << c.code;
    EXPECT_EQ(b->text().toStdString(), c.code);
    EXPECT_EQ(b->toolTip().toStdString(), c.hint);
    auto* rate = MonvelForm->findChild<QLineEdit*>(QString::fromStdString("edc" + s));
    auto* sum = MonvelForm->findChild<QLineEdit*>(QString::fromStdString("ed" + s));
    ASSERT_TRUE(rate && sum) << c.code;
    EXPECT_EQ(rate->text().toStdString(), c.fixedRate);
    ++rows;
  }
  EXPECT_EQ(rows, 47);
  EXPECT_EQ(MonvelForm->findChild<QRadioButton*>("btUsd"), nullptr);
  EXPECT_NE(MonvelForm->findChild<QLineEdit*>("edcUsd"), nullptr);
  EXPECT_EQ(Text("edcFim"), "5.94573");
  EXPECT_EQ(Text("edcGdr"), "340.750");
  EXPECT_TRUE(Get<QRadioButton>("btEur")->isChecked());
  EXPECT_EQ(Get<QLabel>("lblFeed")->text(), "EUR");
  EXPECT_EQ(Get<QLabel>("lbRefresh")->text(), "Updated:");
  EXPECT_TRUE(Get<QLabel>("lbRefresh")->font().underline());
  EXPECT_EQ(Get<QLabel>("lbDate")->textFormat(), Qt::PlainText);
  EXPECT_FALSE(Get<QCheckBox>("cbUpdate")->isChecked());
  const char* menu[][2] = {{"Close1", "&Close"},  {"Size1", "&All Values"}, {"GetRates1", "&Get Rates"},
                           {"OwnSave1", "&Own Save"}, {"Reset1", "&Reset"}, {"Help1", "&Help"}};
  for (const auto& m : menu) EXPECT_EQ(MonvelForm->findChild<QAction*>(m[0])->text(), m[1]);
}

TEST_F(MonvelFormTest, WithoutStoredRatesOnlyTheFixedOnesAreThere) {
  Open();
  EXPECT_EQ(Text("edcEur"), "");
  EXPECT_EQ(Text("edUrl"), "");
  EXPECT_EQ(MonvelForm->pos(), QPoint(10, 35));
  Trigger("Reset1");
  EXPECT_EQ(Text("edUrl").toStdString(), kolvex::DefaultRateUrl);
}

TEST_F(MonvelFormTest, StoredValuesAreShownAndSavedBackInOrder) {
  WriteIni(kStored);
  Open();
  EXPECT_EQ(Get<QLabel>("lbDate")->text(), "1.12.2026");
  EXPECT_EQ(Text("edcUsd"), "1.1650");
  EXPECT_EQ(Text("edcIdr"), "");  // an address is no rate
  EXPECT_EQ(Text("edcCad"), "");  // missing key
  EXPECT_EQ(Text("edUrl"), "http://127.0.0.1:1/none");
  EXPECT_EQ(MonvelForm->pos(), QPoint(10, 35));  // stored place is off every screen

  MonvelForm->move(40, 60);
  Get<QLineEdit>("edcCad")->setText("1.6");
  Get<QCheckBox>("cbUpdate")->setChecked(true);
  Trigger("Close1");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(MonvelForm, nullptr);
  const std::string ini = ReadIni();
  EXPECT_NE(ini.find("Url=http://127.0.0.1:1/none\nDate=1.12.2026\nEUR=1.0000\nAUD=\nGBP=0.8710\n"),
            std::string::npos)
      << ini;
  EXPECT_NE(ini.find("CAD=1.6\nCYP="), std::string::npos);
  EXPECT_NE(ini.find("IDR=\nShow=" + kolvex::TodayText() + "\nUpdate=1\nForm="), std::string::npos);

  Open();
  EXPECT_EQ(Text("edcCad"), "1.6");
  EXPECT_FALSE(Get<QCheckBox>("cbUpdate")->isChecked());  // clear at every opening
}

TEST_F(MonvelFormTest, AmountAndSourceButtonsComputeTheSums) {
  WriteIni(kStored);
  Open();
  Get("edFeed")->setText("100");
  EXPECT_EQ(Text("edFim"), "594.57");
  EXPECT_EQ(Text("edEur"), "100.00");
  EXPECT_EQ(Text("edCad"), "");  // no rate, no sum
  Get<QRadioButton>("btFim")->click();
  EXPECT_EQ(Get<QLabel>("lblFeed")->text(), "FIM");
  EXPECT_EQ(Text("edEur"), "16.82");
  Get<QRadioButton>("btBef")->click();
  Get("edFeed")->setText("1000");
  EXPECT_EQ(Text("edLuf"), "1000.00");

  // Too big, or no amount: no sum, the reason in the status bar, no box.
  Get<QRadioButton>("btEur")->click();
  EXPECT_EQ(Text("edFim"), "5945.73");
  Get("edFeed")->setText("200000000");
  EXPECT_EQ(Text("edFim"), "");
  EXPECT_EQ(StatusText(), "Amount 200000000 refused: Too Big Number");
  Get("edFeed")->setText("");
  EXPECT_EQ(StatusText(), "Give the Amount of Value");
  EXPECT_EQ(Text("edFim"), "");
  EXPECT_TRUE(notes_.messages.empty());

  // An unusable source rate empties every sum.
  Get("edFeed")->setText("5");
  Get("edcEur")->setText("0");
  Get<QRadioButton>("btEur")->click();
  EXPECT_EQ(Text("edFim"), "");
  EXPECT_EQ(Text("edUsd"), "");
}

// Whether the box shows its whole text: the box is painted once, which scrolls
// the text to the cursor at its end; the first character must then lie in the box.
bool WholeTextShown(QLineEdit* box) {
  box->grab();
  const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
  const int end = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  const int start = end - box->fontMetrics().horizontalAdvance(box->text());
  return start >= frame && end <= box->width() - frame;
}

// A sum wider than the designed box still shows its leading digits: sums are
// right-aligned in boxes that hold the longest sum the converter gives, and
// the window shows those boxes whole.
TEST_F(MonvelFormTest, WideSumsAreShownWhole) {
  WriteIni(kStored);
  Open();
  Get("edcIdr")->setText("19450");
  Get("edFeed")->setText("10000000");
  EXPECT_EQ(Text("edIdr"), "194500000000");
  EXPECT_TRUE(Get("edIdr")->alignment() & Qt::AlignRight);
  EXPECT_TRUE(WholeTextShown(Get("edIdr")));

  // The longest sum there is, in every box.
  for (QLineEdit* rate : MonvelForm->findChildren<QLineEdit*>(QRegularExpression("^edc")))
    rate->setText(rate->objectName() == "edcEur" ? "0.000000001" : "1");
  Get<QRadioButton>("btEur")->click();
  Get("edFeed")->setText("-92233720.36854775807");
  ASSERT_EQ(Text("edUsd").toStdString(), kolvex::LongestSumText());
  for (const auto& c : kolvex::Currencies()) {
    QLineEdit* sum = MonvelForm->SumEdit(std::string(c.code));
    if (c.code != "EUR") {
      EXPECT_EQ(sum->text(), Text("edUsd")) << c.code;  // EUR repeats the amount
    }
    EXPECT_TRUE(WholeTextShown(sum)) << c.code;
  }

  // Both sizes show their sum boxes inside the window: the compact one the
  // first column, the full one all of them.
  auto inside = [&](const char* code) {
    QLineEdit* sum = MonvelForm->SumEdit(code);
    return MonvelForm->centralWidget()->rect().contains(sum->geometry());
  };
  EXPECT_TRUE(inside("EUR"));
  Trigger("Size1");
  for (const char* code : {"EUR", "THB", "GDR"}) EXPECT_TRUE(inside(code)) << code;
}

TEST_F(MonvelFormTest, SizesFollowThePixelsPerInch) {
  // Creation tests exactly 120 pixels per inch, the toggle 100 or more. In a
  // font small enough for every text the sizes are the designed ones; in the
  // default font they grow by the room the texts take.
  const struct {
    int ppi;
    QSize created, full, compact;
  } cases[] = {{120, {412, 212}, {995, 680}, {412, 212}},
               {96, {342, 184}, {805, 550}, {340, 184}},
               {110, {342, 184}, {995, 680}, {412, 212}}};
  for (double scale : {0.6, 1.0}) {
    testsupport::ScaledAppFont font(scale);
    for (const auto& c : cases) {
      ppi_ = c.ppi;
      Open();
      // Sum boxes wider than the designed 92 pixels widen the window by as much
      // per column shown: one compact, three full.
      const int growth = MonvelForm->SumEdit("EUR")->width() - 92;
      EXPECT_GE(growth, 0);
      auto expect = [&](const QSize& size, const QSize& designed, int columns) {
        const QSize widened = designed + QSize(columns * growth, 0);
        if (scale < 1) EXPECT_EQ(size, widened) << c.ppi;
        // Text room and sum room meet in the same boxes, so only a floor here.
        else EXPECT_TRUE(size.width() >= designed.width() && size.height() >= designed.height()) << c.ppi;
      };
      expect(MonvelForm->size(), c.created, 1);
      Trigger("Size1");
      expect(MonvelForm->size(), c.full, 3);
      Trigger("Size1");
      expect(MonvelForm->size(), c.compact, 1);
      delete MonvelForm;
    }
  }
}

TEST_F(MonvelFormTest, GetRatesFillsTheRatesDateAndStatus) {
  WriteIni(kStored);
  PageServer server({HttpResponse(FixturePage())});
  Open();
  Get("edUrl")->setText(server.Url());
  Trigger("GetRates1");
  ASSERT_NE(LoadForm, nullptr);
  QPointer<TLoadForm> load = LoadForm;
  EXPECT_EQ(load->windowTitle(), "Loading");
  ASSERT_TRUE(WaitFor([&] { return load.isNull(); }));  // the parser closed it
  EXPECT_EQ(LoadForm, nullptr);
  EXPECT_EQ(Text("edcUsd"), "1.1651");
  EXPECT_EQ(Text("edcJpy"), "181.2346");
  EXPECT_EQ(Text("edcMlt"), "0.4293");
  EXPECT_EQ(Text("edcGbp"), "0.8710");  // refused line: old rate kept
  EXPECT_EQ(Text("edcFim"), "5.94573");
  EXPECT_EQ(Get<QLabel>("lbDate")->text(), "15.12.2026");
  EXPECT_EQ(Get<QLabel>("lbRefresh")->text(), "Updated:");
  EXPECT_FALSE(Get<QLabel>("lbRefresh")->font().underline());
  EXPECT_EQ(StatusText().substr(0, 41), "Rates updated; old rates kept: GBP, NOK, ");
}

// The sums follow every rate they use: downloaded ones, and those typed into
// a rate box, the source's included.
TEST_F(MonvelFormTest, SumsFollowDownloadedAndEditedRates) {
  WriteIni(kStored);
  QByteArray page = FixturePage();
  page.replace("USD   1,1651", "USD   1,2345").replace("GBP 0.8710", "GBP 0,9000");
  PageServer server({HttpResponse(page)});
  Open();
  Get("edFeed")->setText("100");
  ASSERT_EQ(Text("edUsd").toStdString(), "116.50");
  ASSERT_EQ(Text("edGbp").toStdString(), "87.10");
  ASSERT_TRUE(GetRatesFrom(server.Url()));
  ASSERT_EQ(Text("edcUsd"), "1.2345");
  EXPECT_EQ(Text("edUsd").toStdString(), "123.45");
  EXPECT_EQ(Text("edGbp").toStdString(), "90.00");
  EXPECT_EQ(Text("edJpy").toStdString(), "18123.46");
  EXPECT_TRUE(notes_.messages.empty());

  const struct {
    const char* rateBox;
    const char* rate;
    std::vector<std::pair<const char*, std::string>> sums;
  } edits[] = {
      {"edcUsd", "1.3", {{"edUsd", "130.00"}, {"edGbp", "90.00"}}},
      {"edcFim", "6", {{"edFim", "600.00"}}},  // a fixed rate
      // The source's rate moves every sum but its own.
      {"edcEur", "2", {{"edUsd", "65.00"}, {"edFim", "300.00"}, {"edEur", "100.00"}}},
      {"edcUsd", "", {{"edUsd", ""}, {"edGbp", "45.00"}}},  // no rate, no sum
  };
  for (const auto& e : edits) {
    Get(e.rateBox)->setText(e.rate);
    for (const auto& [box, sum] : e.sums)
      EXPECT_EQ(Text(box).toStdString(), sum) << e.rateBox << " " << e.rate << ": " << box;
  }
  // A page that makes the amount too big says so once, in the status,
  // and leaves no sum of the old source rate.
  Get("edcEur")->setText("1");
  Get("edFeed")->setText("100000000");
  notes_.messages.clear();
  page.replace("EUR 1,0000", "EUR 2,0000");
  PageServer bigger({HttpResponse(page)});
  ASSERT_TRUE(GetRatesFrom(bigger.Url()));
  ASSERT_EQ(Text("edcEur"), "2.0000");
  EXPECT_TRUE(notes_.messages.empty());
  EXPECT_EQ(Text("edUsd").toStdString(), "");
  EXPECT_EQ(StatusText().rfind("Amount 100000000 refused: Too Big Number; Rates updated", 0), 0u) << StatusText();

  // With no amount there is no sum to follow the rates.
  Get("edFeed")->setText("");
  Get("edcGbp")->setText("0.95");
  EXPECT_EQ(Text("edGbp").toStdString(), "");
  EXPECT_EQ(Text("edFim").toStdString(), "");
}

TEST_F(MonvelFormTest, AFailedPageOrShortAnswerChangesNoRate) {
  WriteIni(kStored);
  {
    PageServer server({HttpResponse(FixturePage(), true, "HTTP/1.1 503 Busy")});
    Open();
    ASSERT_TRUE(GetRatesFrom(server.Url()));
    EXPECT_EQ(Text("edcUsd"), "1.1650");
    EXPECT_EQ(Get<QLabel>("lbDate")->text(), "1.12.2026");
    EXPECT_EQ(Get<QLabel>("lbRefresh")->text(), "Cancelled");
    EXPECT_EQ(StatusText(), "Rates not updated: the server answered HTTP/1.1 503 Busy");
  }
  PageServer shortAnswer({ResponseOfSize(300)});
  Get("edUrl")->setText(shortAnswer.Url());
  Trigger("GetRates1");
  ASSERT_TRUE(WaitFor([&] { return RowText(1) == "Cancelled"; }));
  EXPECT_EQ(RowText(2), "300");
  EXPECT_EQ(RowText(3), "Short answer from 127.0.0.1");
  EXPECT_EQ(Get<QLabel>("lbRefresh")->text(), "Cancelled");
  EXPECT_FALSE(LoadForm->bKeskeyta->isEnabled());
  EXPECT_EQ(Text("edcUsd"), "1.1650");
}

// Each ending of "Get Rates" replaces the last result in the status bar with
// its own, and the Loading row names what the server did.
TEST_F(MonvelFormTest, EveryEndingSaysWhatHappened) {
  quint16 closedPort;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    closedPort = probe.serverPort();
  }
  QByteArray noise(2000, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 151 + 7) % 256);
  const struct {
    QByteArray response;  // empty with `closed`: nobody listens
    bool closed;
    const char* row;      // the Loading row's info; nullptr: the page was parsed and the window closed
    const char* status;
  } cases[] = {
      {HttpResponse(FixturePage(), true, "HTTP/1.0 500 Internal Server Error"), false, nullptr,
       "Rates not updated: the server answered HTTP/1.0 500 Internal Server Error"},
      {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", false, "Short answer from 127.0.0.1",
       "Rates not updated: the page is empty"},
      {noise, false, nullptr, "Rates not updated: the server's answer is not HTTP"},
      {"", false, "No answer from 127.0.0.1", "Rates not updated: no answer from 127.0.0.1"},
      {"", true, "No contact to 127.0.0.1", "Rates not updated: no contact to 127.0.0.1"},
      {ResponseOfSize(1000), false, "Short answer from 127.0.0.1",
       "Rates not updated: the server answered HTTP/1.0 404 Not Found"},
  };
  WriteIni(kStored);
  Open();
  for (const auto& c : cases) {
    PageServer server({c.response});
    const QString url = c.closed ? QString("http://127.0.0.1:%1/").arg(closedPort) : server.Url();
    if (!c.row) {
      ASSERT_TRUE(GetRatesFrom(url)) << c.status;
    } else {
      Get("edUrl")->setText(url);
      Trigger("GetRates1");
      ASSERT_TRUE(WaitFor([&] { return RowText(1) == "Cancelled"; })) << c.status;
      EXPECT_EQ(RowText(3).toStdString(), c.row);
    }
    EXPECT_EQ(StatusText(), c.status);
    EXPECT_EQ(Get<QLabel>("lbRefresh")->text(), "Cancelled");
    EXPECT_EQ(Text("edcUsd"), "1.1650");
  }
}

// The mouse passing over the menu bar shows each entry's status tip; the
// result of the last update, and why it failed, must stay until the next one.
TEST_F(MonvelFormTest, TheUpdateResultStaysWhenTheMousePassesOverTheMenu) {
  WriteIni(kStored);
  const std::string reason = "Rates not updated: the server answered HTTP/1.1 503 Busy";
  {
    PageServer server({HttpResponse(FixturePage(), true, "HTTP/1.1 503 Busy")});
    Open();
    ASSERT_TRUE(GetRatesFrom(server.Url()));
  }
  ASSERT_EQ(StatusText(), reason);
  QMenuBar* bar = MonvelForm->menuBar();
  for (QAction* a : bar->actions()) {
    const QPointF at = bar->actionGeometry(a).center();
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(StatusText(), reason) << a->objectName().toStdString();
  }
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(bar, &leave);
  EXPECT_EQ(StatusText(), reason);

  // The next result takes its place.
  PageServer good({HttpResponse(FixturePage())});
  ASSERT_TRUE(GetRatesFrom(good.Url()));
  EXPECT_EQ(StatusText().rfind("Rates updated", 0), 0u) << StatusText();
}

TEST_F(MonvelFormTest, CancelAndASecondRequestWhileOneRuns) {
  PageServer slow({HttpResponse(FixturePage()), 400, true});
  ASSERT_TRUE(StartStalledDownload(slow));
  EXPECT_EQ(RowText(1), "Loading");
  EXPECT_TRUE(LoadForm->bKeskeyta->isEnabled());
  Trigger("GetRates1");  // starts nothing
  EXPECT_EQ(LoadForm->RunningCount(), 1);
  LoadForm->bKeskeyta->click();
  EXPECT_EQ(Get<QLabel>("lbRefresh")->text(), "Cancelled");
  ASSERT_TRUE(WaitFor([&] { return RowText(1) == "Cancelled"; }, 1000));
  EXPECT_FALSE(LoadForm->bKeskeyta->isEnabled());
  EXPECT_EQ(slow.Connections(), 1);
  EXPECT_FALSE(fs::exists(platform::DataDir + "Valuta.txt"));
}

TEST_F(MonvelFormTest, ClosingTheConverterMidDownloadStopsIt) {
  PageServer slow({HttpResponse(FixturePage()), 400, true});
  ASSERT_TRUE(StartStalledDownload(slow));
  MonvelForm->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(MonvelForm, nullptr);
  EXPECT_EQ(LoadForm, nullptr);
  EXPECT_TRUE(WaitFor([] { return kolvex::ThLataus::RunningCount() == 0; }, 1000));
  QApplication::processEvents();
}

// At a font too large for the screen, "All Values" and the Info box stay on
// the screen's free area, and what does not fit scrolls into sight: the last
// sum box, the end of the longest help line. At the default font the Info
// box shows all of it at once.
TEST_F(MonvelFormTest, AllValuesAndTheInfoBoxStayOnTheScreenAtAnyFont) {
  WriteIni(kStored);
  for (double scale : {1.0, 2.5}) {
    testsupport::ScaledAppFont font(scale);
    Open();
    Trigger("Size1");
    QApplication::processEvents();
    const QRect free = MonvelForm->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(MonvelForm->frameGeometry())) << scale;
    auto* rows = MonvelForm->findChild<QScrollArea*>();
    ASSERT_NE(rows, nullptr);
    QLineEdit* last = MonvelForm->SumEdit("GDR");
    const QRect reach(QPoint(), rows->viewport()->size() + QSize(rows->horizontalScrollBar()->maximum(),
                                                               rows->verticalScrollBar()->maximum()));
    EXPECT_TRUE(reach.contains(last->geometry())) << scale;

    auto* box = new TKolboutBox(MonvelForm);  // goes with the converter
    box->show();
    QApplication::processEvents();
    EXPECT_TRUE(free.contains(box->frameGeometry())) << scale << " at " << box->x();
    EXPECT_TRUE(box->OKButton->isVisible());
    auto* panels = box->findChild<QScrollArea*>();
    ASSERT_NE(panels, nullptr);
    if (scale == 1.0) {
      EXPECT_EQ(panels->horizontalScrollBar()->maximum(), 0);
    }
    EXPECT_TRUE(testsupport::FindCutTexts(box).empty()) << scale;
    delete MonvelForm;
  }
}

namespace {
// Types text into w key by key, as a user does.
void Type(QWidget* w, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}
}  // namespace

// A typed rate that is refused empties its own sum and says why in the
// status bar; no box opens while typing, which would take the next keys.
TEST_F(MonvelFormTest, ARefusedTypedRateEmptiesItsSumAndSaysWhy) {
  WriteIni(kStored);
  Open();
  Get("edFeed")->setText("100");
  const struct {
    const char* box;
    const char* typed;
    const char* status;
    std::vector<std::pair<const char*, std::string>> sums;
  } cases[] = {
      {"edcUsd", "1e308", "USD rate 1e308 refused: Too Big Number; 1.1650 kept", {{"edUsd", ""}, {"edGbp", "87.10"}}},
      {"edcUsd", "abc", "USD rate abc refused: not a number; 1.1650 kept", {{"edUsd", ""}, {"edGbp", "87.10"}}},
      {"edcUsd", "-1", "USD rate -1 refused: a rate is above zero; 1.1650 kept", {{"edUsd", ""}}},
      {"edcUsd", "1,5", "USD rate 1,5 refused: the rate takes a point: 1.5; 1.1650 kept", {{"edUsd", ""}}},
      {"edcUsd", "1.5", "", {{"edUsd", "150.00"}}},
      {"edcFim", "x", "FIM rate x refused: not a number", {{"edFim", ""}}},  // never stored: nothing kept
      {"edcFim", "5.94573", "", {{"edFim", "594.57"}}},
      // The source's own rate: no sum can stand for it.
      {"edcEur", "1e9", "EUR rate 1e9 refused: Too Big Number; 1.0000 kept",
       {{"edUsd", ""}, {"edEur", ""}, {"edFim", ""}}},
      {"edcEur", "2", "", {{"edUsd", "75.00"}, {"edEur", "100.00"}}},
  };
  for (const auto& c : cases) {
    QLineEdit* box = Get(c.box);
    box->clear();
    box->setFocus();
    Type(box, c.typed);
    EXPECT_EQ(box->text().toStdString(), c.typed);
    EXPECT_EQ(StatusText(), c.status) << c.typed;
    for (const auto& [sum, text] : c.sums) EXPECT_EQ(Text(sum).toStdString(), text) << c.typed << " " << sum;
  }
  EXPECT_TRUE(notes_.messages.empty()) << notes_.messages.front();
}

// A refused rate on the page never reaches the rate box nor the file: the
// old rate stays, its sums with it, and the status says which was kept.
TEST_F(MonvelFormTest, ARefusedDownloadedRateKeepsTheLastGoodOne) {
  WriteIni(kStored);
  QByteArray page = FixturePage();
  page.replace("USD   1,1651", "USD 99999999999999999999,5");
  PageServer server({HttpResponse(page)});
  Open();
  Get("edFeed")->setText("100");
  ASSERT_TRUE(GetRatesFrom(server.Url()));
  EXPECT_EQ(Text("edcUsd").toStdString(), "1.1650");
  EXPECT_EQ(Text("edUsd").toStdString(), "116.50");
  EXPECT_EQ(Text("edcJpy").toStdString(), "181.2346");
  EXPECT_EQ(Text("edJpy").toStdString(), "18123.46");
  EXPECT_TRUE(notes_.messages.empty());
  EXPECT_EQ(StatusText().rfind("USD rate 99999999999999999999.5000 refused: Too Big Number; 1.1650 kept; "
                               "Rates updated; old rates kept: USD, GBP",
                               0),
            0u)
      << StatusText();
  Trigger("Close1");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const std::string ini = ReadIni();
  EXPECT_NE(ini.find("\nUSD=1.1650\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\nJPY=181.2346\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("9999999999"), std::string::npos) << ini;
  Open();
  EXPECT_EQ(Text("edcUsd").toStdString(), "1.1650");
}

// A typed rate that is refused stays in its box while the window is open,
// but every save (Own Save, a click on "Updated:", closing) stores the last
// good rate in its place: the one read, downloaded or saved last.
TEST_F(MonvelFormTest, ATypedRefusedRateIsNeverStored) {
  WriteIni(kStored);
  PageServer server({HttpResponse(FixturePage())});
  const auto usdInFile = [this] {
    const std::string ini = ReadIni();
    const size_t at = ini.find("\nUSD=");
    return at == std::string::npos ? std::string("?") : ini.substr(at + 5, ini.find('\n', at + 1) - at - 5);
  };
  const auto close = [this] {
    Trigger("Close1");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(MonvelForm, nullptr);
  };
  const auto typeUsd = [this](const char* text) {
    QLineEdit* box = Get("edcUsd");
    box->clear();
    box->setFocus();
    Type(box, text);
  };
  Open();
  Get("edFeed")->setText("100");
  typeUsd("1,5");
  EXPECT_EQ(Text("edcUsd").toStdString(), "1,5");
  EXPECT_EQ(StatusText(), "USD rate 1,5 refused: the rate takes a point: 1.5; 1.1650 kept");
  close();
  EXPECT_EQ(usdInFile(), "1.1650");
  Open();
  EXPECT_EQ(Text("edcUsd").toStdString(), "1.1650");

  // Each way of saving keeps the last good rate.
  Get("edFeed")->setText("100");
  typeUsd("1.2");
  Trigger("OwnSave1");
  EXPECT_EQ(usdInFile(), "1.2");
  typeUsd("1e308");
  EXPECT_EQ(StatusText(), "USD rate 1e308 refused: Too Big Number; 1.2 kept");
  Get<TClickLabel>("lbRefresh")->clicked();
  EXPECT_EQ(usdInFile(), "1.2");
  // A downloaded rate is the last good one too.
  ASSERT_TRUE(GetRatesFrom(server.Url()));
  ASSERT_EQ(Text("edcUsd").toStdString(), "1.1651");
  typeUsd("abc");
  EXPECT_EQ(StatusText().rfind("USD rate abc refused: not a number; 1.1651 kept; Rates updated", 0), 0u)
      << StatusText();
  close();
  EXPECT_EQ(usdInFile(), "1.1651");
  Open();
  EXPECT_EQ(Text("edcUsd").toStdString(), "1.1651");
  EXPECT_TRUE(notes_.messages.empty());
}

// The sums shown are always those of the amount shown, or none with the
// reason in the status bar: no box opens while the amount is typed (it took
// the next key, and "1e308" became "1e30" with the sums of "1e3").
TEST_F(MonvelFormTest, TypedAmountsShowTheirOwnSumsOrNoneWithTheReason) {
  WriteIni(kStored);
  Open();
  QLineEdit* feed = Get("edFeed");
  feed->setFocus();
  const struct {
    const char* typed;
    const char* eur;
    const char* usd;
    const char* status;
  } cases[] = {
      {"1e3", "1000.00", "1165.00", ""},
      {"1e308", "", "", "Amount 1e308 refused: Too Big Number"},
      {"1e30", "", "", "Amount 1e30 refused: Too Big Number"},
      {"99999999", "99999999.0", "116499998", ""},
      {"-5", "-5.00", "-5.82", ""},
      {"abc", "", "", "Amount abc refused: not a number"},
      {"", "", "", "Give the Amount of Value"},
      {"1e3", "1000.00", "1165.00", ""},
  };
  for (const auto& c : cases) {
    // Emptied key by key, then typed key by key, as a user does.
    while (!feed->text().isEmpty()) {
      QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
      QApplication::sendEvent(feed, &back);
    }
    Type(feed, c.typed);
    EXPECT_EQ(feed->text().toStdString(), c.typed);
    EXPECT_EQ(Text("edEur").toStdString(), c.eur) << c.typed;
    EXPECT_EQ(Text("edUsd").toStdString(), c.usd) << c.typed;
    EXPECT_EQ(StatusText(), c.status) << c.typed;
  }
  // A source click that makes the amount too big says so too, with no sum left from the old source.
  feed->setText("5000000");
  ASSERT_EQ(Text("edEur").toStdString(), "5000000.00");
  Get<QRadioButton>("btItl")->click();
  EXPECT_EQ(Get<QLabel>("lblFeed")->text(), "ITL");
  EXPECT_EQ(Text("edEur").toStdString(), "");
  EXPECT_EQ(StatusText(), "Amount 5000000 refused: Too Big Number");
  Get<QRadioButton>("btEur")->click();
  EXPECT_EQ(Text("edEur").toStdString(), "5000000.00");
  EXPECT_EQ(StatusText(), "");
  EXPECT_TRUE(notes_.messages.empty()) << notes_.messages.front();
}

// A status longer than the window is wide wraps onto more lines, and the
// window grows by them: the amount and the rows keep their room, and "All
// Values" still tells the compact size from the full one.
TEST_F(MonvelFormTest, ALongStatusWrapsAndTheWindowGrowsForIt) {
  WriteIni(kStored);
  Open();
  const QSize compact = MonvelForm->size();
  auto* bar = Get<QStatusBar>("StatusBar1");
  auto* status = Get<QLabel>("StatusBar1Text");
  auto shownWhole = [&] {
    QApplication::processEvents();
    return status->height() >= status->heightForWidth(status->width()) &&
           Get("edFeed")->mapTo(MonvelForm, QPoint(0, Get("edFeed")->height())).y() <= bar->y();
  };
  std::string codes;
  for (const auto& c : kolvex::Currencies()) codes += std::string(c.code) + ", ";
  const std::string longText = "Rates updated; old rates kept: " + codes + codes;
  MonvelForm->ShowStatus(longText);
  EXPECT_EQ(StatusText(), longText);
  EXPECT_GT(MonvelForm->height(), compact.height());
  EXPECT_EQ(MonvelForm->width(), compact.width());
  EXPECT_TRUE(shownWhole());

  Trigger("Size1");  // full, though the compact window grew past the full size's threshold
  EXPECT_GT(MonvelForm->width(), compact.width());
  EXPECT_TRUE(MonvelForm->SumEdit("GDR")->isVisibleTo(MonvelForm));
  EXPECT_TRUE(shownWhole());
  Trigger("Size1");
  EXPECT_LT(MonvelForm->width(), compact.width() + 10);  // compact again (340 designed, 342 at creation)
  EXPECT_GT(MonvelForm->height(), compact.height());
  EXPECT_TRUE(shownWhole());

  MonvelForm->ShowStatus("Rates updated");  // one line again: the height as it was
  QApplication::processEvents();
  EXPECT_EQ(MonvelForm->height(), compact.height());
}
