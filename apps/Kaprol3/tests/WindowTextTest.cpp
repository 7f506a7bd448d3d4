// Every window of Kaprol3, opened the way the user opens it, at the default
// font and at 1.25 times its size: no text of a control may be cut.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "AlertFile.h"
#include "AlmForm.h"
#include "AlmanacForm.h"
#include "BckForm.h"
#include "CalForm.h"
#include "Clock.h"
#include "ConvForm.h"
#include "CopyForm.h"
#include "Edi3Form.h"
#include "EggForm.h"
#include "Folders.h"
#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "IdentifyForm.h"
#include "IniFile.h"
#include "JupiterForm.h"
#include "KolboutBox.h"
#include "LoadForm.h"
#include "Locale.h"
#include "MainDisplay.h"
#include "MainForm.h"
#include "MamForm.h"
#include "MessForm.h"
#include "MonvelForm.h"
#include "MsgForm.h"
#include "Notifier.h"
#include "ObserverCheck.h"
#include "RivomatCore.h"
#include "SoundPlayer.h"
#include "PlanetForm.h"
#include "PolavenForm.h"
#include "SetForm.h"
#include "StarForm.h"
#include "Sprunta3.h"
#include "StartupForms.h"
#include "TempHome.h"
#include "TextFitCheck.h"
#include "TimeForm.h"
#include "VantorForm.h"
#include "AboutBoxer.h"
#include "VerForm.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using testsupport::CutText;
using testsupport::KnownCut;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Cuts the windows make on purpose.
const std::vector<KnownCut> kKnownCuts = {
    {"Jupiterform", "Memo1", "the legend's note is prose that wraps inside the memo; the memo shows all of it",
     "1 lines cut; line 1 breaks"},
    {"Edi3Form", "edEmail", "an e-mail address of any length: the box scrolls"},
    {"Edi3Form", "edMess", "a message of any length: the box scrolls"},
    {"MonvelForm", "edUrl", "a web address of any length: the box scrolls"},
    {"CopyForm", "FileListBox2", "file names of any length: the list scrolls"},
    {"LoadForm", "lvLataukset[column 0]", "the download list hides the item name in a column 10 pixels wide"},
    {"LoadForm", "QHeaderView in lvLataukset[section 0]", "the same column's caption \"Name\""},
};

const char kObserver[] =
    "[PolavenForm]\nLatDeg=60\nLatMin=9.7\nLatPos=N\nLonDeg=24\nLonMin=57.3\nLonPos=E\n"
    "Height=0\nTemp=10\nPressure=1010\n";

// 160 alerts, so that row and line numbers reach three digits; times, a
// five-digit day serial, a long message and an e-mail address in every row.
std::string AlertFixture() {
  // First in the file, so that the upcoming-alerts memo takes it: a message of
  // the widest letters, its line as wide as a memo line can be.
  std::string text = "45364\t2359\t13.3.2024\t5\trooster.wav\t\t" + std::string(20, 'W') + "\t\t\n";
  for (int i = 0; i < 160; ++i) {
    const int serial = 45000 + i;
    text += std::to_string(serial) + "\t0700\t" + std::to_string(1 + i % 28) +
            ".4.2024\t5\tbird.wav\t1030\tBirthday Matti Meikalainen " + std::to_string(i) +
            "\t1970\tmatti.meikalainen@example.org\n";
  }
  return text;
}

// Helsinki in the navigation settings; UTC as the local zone; a Wednesday in
// week 11, whose Finnish name is the longest weekday name.
class WindowTextTest : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    prog = MakeTempDir("prog");
    const fs::path seed = KAPROL_SOURCE_DIR;
    for (const char* f : {"Mstars.dat", "Positiot.txt", "License.txt", "Readme.txt"})
      fs::copy_file(seed / "shell/seed" / f, prog / f);
    platform::SetProgramDir(prog.string());
    fs::path xdg = MakeTempDir("xdg");
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    platform::FileToolDir.clear();
    data = xdg / "Tursoli" / "Kaprol3";
    fs::create_directories(data);
    WriteBytes(data / "Kaprol3.txt", AlertFixture());
    for (const char* f : {"Mstars.dat", "Positiot.txt"}) fs::copy_file(seed / "shell/seed" / f, data / f);
    fs::copy_file(seed / "tools/kolvex/seed/kolvex.ini", data / "kolvex.ini");
    WriteBytes(data / "settings.ini", kObserver);
    font = std::make_unique<testsupport::ScaledAppFont>(GetParam());
  }

  void TearDown() override {
    QApplication::closeAllWindows();
    delete TimeForm.data();
    DestroyStartupForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    font.reset();
    platform::SetProgramDir("");
    platform::FileToolDir.clear();
    unsetenv("TZ");
    tzset();
  }

  // Checks every window now shown; `allowed` lists cuts of this state only.
  void Look(const std::vector<KnownCut>& allowed = {}) {
    QApplication::processEvents();
    testsupport::SaveWindowShots(testsupport::ShotName());
    std::vector<KnownCut> known = kKnownCuts;
    known.insert(known.end(), allowed.begin(), allowed.end());
    unexpected << testsupport::UnexpectedCuts(testsupport::FindCutTextsInVisibleWindows(), known);
    unexpected.removeDuplicates();
  }

  // Opens a modal box, checks it and everything shown, and closes it.
  void LookAtModal(const std::function<void()>& open, const std::vector<KnownCut>& allowed = {}) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        seen = true;
        Look(allowed);
        box->close();
      }
    });
    open();
    EXPECT_TRUE(seen);
  }

  void ExpectNoCuts() {
    EXPECT_TRUE(unexpected.isEmpty()) << "font " << QApplication::font().toString().toStdString() << "\n"
                                 << unexpected.join("\n").toStdString();
  }

  // The program as it starts: its start-up windows, the main window shown.
  static void Start() {
    CreateStartupForms();
    MamForm->show();
  }

  fs::path prog, data;
  platform::FixedLocale locale{"d.M.yyyy"};  // English; a test may put the Finnish one over it
  platform::FakeClock clock{sys_days{year{2024} / 3 / 13} + hours{20}};
  platform::RecordingNotifier notes;
  std::unique_ptr<testsupport::ScaledAppFont> font;
  QStringList unexpected;
};

QAction* Entry(const char* name) { return MamForm->findChild<QAction*>(name); }

// A window opens no room right of what it shows beyond its designed margin,
// unless its menu bar needs the width for its entries.
void ExpectNoEmptyBand(QWidget* window, int designedMargin) {
  const auto inBar = [&](const QWidget* w) {
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
      if (qobject_cast<const QMenuBar*>(p) || qobject_cast<const QStatusBar*>(p)) return true;
    return false;
  };
  int right = 0, menu = 0;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (auto* m = qobject_cast<QMenuBar*>(w)) menu = std::max(menu, m->sizeHint().width());
    if (!w->isVisible() || w->window() != window || inBar(w)) continue;
    bool leaf = true;  // a panel's own area shows nothing
    for (const QWidget* k : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) leaf = leaf && !k->isVisible();
    if (leaf) right = std::max(right, w->mapTo(window, QPoint(w->width(), 0)).x());
  }
  constexpr int kSlack = 4;
  EXPECT_LE(window->width(), std::max(menu, right + designedMargin + kSlack))
      << window->objectName().toStdString() << ": " << window->width() - right << " px of room right of its controls";
}

// Where the event name starts in each row the grid shows: the first ink after
// the last gap of at least two and a half blanks (the blanks before the name;
// a name's own words stand one blank apart).
std::vector<int> EventNameStarts(QTableWidget* grid) {
  grid->clearSelection();
  grid->setCurrentItem(nullptr);
  QApplication::processEvents();
  const QImage image = grid->viewport()->grab().toImage();
  const int fieldGap = grid->fontMetrics().horizontalAdvance("  ") + grid->fontMetrics().horizontalAdvance(" ") / 2;
  const QColor base = grid->palette().color(QPalette::Base);
  std::vector<int> starts;
  for (int r = 0; r < grid->rowCount(); ++r) {
    const QRect row = grid->visualRect(grid->model()->index(r, 0)).adjusted(0, 1, -2, -2);
    if (!row.intersects(image.rect()) || row.bottom() >= image.height()) continue;
    int start = -1, lastInk = -1;
    for (int x = row.left(); x <= row.right() && x < image.width(); ++x) {
      bool ink = false;
      for (int y = row.top(); y <= row.bottom() && !ink; ++y) ink = qGray(image.pixel(x, y)) < qGray(base.rgb()) - 60;
      if (!ink) continue;
      if (lastInk >= 0 && x - lastInk - 1 >= fieldGap) start = x;
      lastInk = x;
    }
    if (start >= 0) starts.push_back(start);
  }
  return starts;
}

// Up to eight of the texts with the most characters, spread over the list.
std::vector<std::string> Longest(const std::vector<std::string>& texts) {
  std::size_t most = 0;
  for (const std::string& t : texts) most = std::max(most, t.size());
  std::vector<std::string> longest;
  for (const std::string& t : texts)
    if (t.size() == most) longest.push_back(t);
  std::vector<std::string> some;
  const std::size_t step = (longest.size() + 7) / 8;
  for (std::size_t i = 0; i < longest.size(); i += step) some.push_back(longest[i]);
  return some;
}

}  // namespace

// The longest texts the labels below the clock show: the Moon's heights and
// directions, and the weekday of a two-digit week; "UT" beside the time.
TEST_P(WindowTextTest, MainWindowAndItsSmallWindows) {
  for (bool finnish : {false, true}) {
    platform::FixedLocale shown("d.M.yyyy");
    if (finnish) shown.Finnish();
    // The Finnish run shows the Moon's direction in degrees.
    WriteBytes(data / "settings.ini", std::string(kObserver) + "[MamForm]\nUtc=1\nMoonAz=" + (finnish ? "1" : "0") + "\n");
    Start();
    Look();
    for (const std::string& height : Longest(shell::MoonHeightTexts()))
      for (const std::string& direction : Longest(shell::MoonDirectionTexts(finnish))) {
        MamForm->ShowMoonTexts(QString::fromStdString(height), QString::fromStdString(direction));
        Look();
      }
    MamForm->DateTimePicker1->setDate(QDate(2020, 12, 30));  // Wednesday of week 53
    Look();
    // A day list's longest line: the time, a long message, the age and the e-mail address.
    CalForm->AddLines({"  07:00  Appointment with the dentist Meikalainen, Hameenkatu 12 B, second floor 54y  (1970)"
                       "  matti.meikalainen@example.org"});
    Look();
    CalForm->close();
    MamForm->Calendar1Click();  // the upcoming alerts
    Look();
    MamForm->lbWeekdayClick();  // the week's alarm list
    MessForm->ShowAlertMessage(QString("07:00 Birthday Matti Meikalainen 54 years"));
    MessForm->ShowAlertMessage(QString("10:30 Appointment with the dentist Meikalainen, Hameenkatu 12 B"));
    MessForm->ShowAlertMessage(
        QString("12:00 Meeting of the board of the Tampere housing cooperative, Hameenkatu 12 B, second floor"));
    MessForm->btEmail->show();  // an alert that offers its e-mail address
    ShowMsg("Task performed");
    Look();
    for (const char* name : {"EggClock1", "Backup1", "CheckTime1", "Settings1", "Update1"}) Entry(name)->trigger();
    Look();
    // Restore proposes the last backup: a path longer than the alert file's wraps onto more lines.
    const fs::path backup = data / "Backups of the alarms file kept on the external disk" /
                            "Copies taken before the yearly alerts rolled over" / "Kaprol3.txt";
    fs::create_directories(backup.parent_path());
    WriteBytes(backup, "");
    platform::IniFile(data / "settings.ini").WriteString(shell::kBackupSection, shell::kLastBackupKey, backup.string());
    BckForm->rbRestore->click();
    ASSERT_EQ(BckForm->lbPath->text().toStdString(), backup.string());
    Look();
    // No time server there: the card's status says so.
    TTimeForm* card = TTimeForm::Instance(MamForm);
    card->findChild<QComboBox*>("cbHost1")->setEditText("127.0.0.1");
    card->btGetTimeClick();
    ASSERT_FALSE(card->PanelText(1).isEmpty());
    for (QRadioButton* mode : {EggForm->rbAlarm, EggForm->rbTime}) {
      mode->click();
      Look();
    }
    LookAtModal([] { Entry("About1")->trigger(); });
    QApplication::closeAllWindows();
    delete TimeForm.data();
    DestroyStartupForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ExpectNoCuts();
}

// The upcoming-alerts memo at the screen's resolution (144 pixels per inch in
// the LaptopFontDpi144 mode): a past alert first, then three to come. The
// memo lists the coming ones, as many as a stored Lines allows, and the alert
// editor's Lines box shows the count in use.
TEST_P(WindowTextTest, UpcomingAlertsMemoHasLines) {
  struct Case { const char* stored; int shown; } cases[] = {{"", 3}, {"Lines=2\n", 2}};
  for (const Case& c : cases) {
    WriteBytes(data / "Kaprol3.txt",
               "45300\t0700\t10.1.2024*\t5\tbird.wav\t\tGone\t\t\n"
               "45365\t0700\t14.3.2024\t5\tbird.wav\t\tDentist\t\t\n"
               "45366\t0700\t15.3.2024\t5\tbird.wav\t\tSauna\t\t\n"
               "45367\t0700\t16.3.2024\t5\tbird.wav\t\tMarket\t\t\n");
    WriteBytes(data / "settings.ini", std::string(kObserver) + "[MamForm]\n" + c.stored);
    Start();
    EXPECT_GT(MamForm->MemoLineCount, 0) << "at " << MamForm->screen()->logicalDotsPerInch() << " ppi";
    MamForm->Calendar1Click();
    QStringList lines = MamForm->MemoT->toPlainText().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), c.shown) << c.stored << lines.join(" | ").toStdString();
    Entry("Alarm1")->trigger();
    ASSERT_TRUE(Edi3Form->isVisible());
    EXPECT_EQ(Edi3Form->edLines->text(), QString::number(MamForm->MemoLineCount));
    EXPECT_NE(Edi3Form->edLines->text(), "0");
    QApplication::closeAllWindows();
    DestroyStartupForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_P(WindowTextTest, AlertEditorWithItsGridPresetsAndHelpers) {
  Start();
  Entry("Alarm1")->trigger();
  ASSERT_TRUE(Edi3Form->isVisible());
  // The room the entry panel's texts took makes the window higher, not the
  // grid lower; the column of command buttons keeps its buttons alike, the
  // last one clear of the panel's bottom edge.
  const bool large = qRound(Edi3Form->screen()->logicalDotsPerInch()) == 120;
  const int designedHeight = large ? 525 : 420, designedPanel = large ? 160 : 128;
  EXPECT_GE(Edi3Form->height(), designedHeight + Edi3Form->Panel1->height() - designedPanel);
  for (QPushButton* b : {Edi3Form->btNew, Edi3Form->btChange, Edi3Form->btDelete, Edi3Form->btOK1})
    EXPECT_EQ(b->height(), Edi3Form->btNew->height()) << b->text().toStdString() << " beside New Alert";
  const QRect last(Edi3Form->btOK1->mapTo(Edi3Form->Panel1, QPoint()), Edi3Form->btOK1->size());
  EXPECT_LE(last.bottom(), Edi3Form->Panel1->contentsRect().bottom() - 2) << "Save the Grid at the panel's edge";
  ASSERT_GE(Edi3Form->DataRowCount(), 160);
  Edi3Form->SetRow(151);
  ASSERT_EQ(Edi3Form->edNro->text(), "151");
  Edi3Form->Birthday1->trigger();  // shows the year and e-mail fields
  Look();
  // "T" tries the sound and shows the message in the message window.
  platform::FakeSoundPlayer sound;
  Edi3Form->edMess->setText("Appointment with the dentist Meikalainen, Hameenkatu 12 B, second floor");
  Edi3Form->btTest->click();
  ASSERT_TRUE(MessForm->isVisible());
  Look();
  Edi3Form->Search1->trigger();
  Edi3Form->Show1->trigger();
  Edi3Form->Check1->trigger();
  Look();
  ExpectNoCuts();
}

TEST_P(WindowTextTest, NavigationWindows) {
  Start();
  Entry("Polaven1")->trigger();
  ASSERT_TRUE(PolavenForm->isVisible());
  Look();
  // The widest values the observer boxes take, typed or kept in the settings;
  // the boxes' own checks take each without a word.
  using Texts = nav::PolavenSettings;
  const std::pair<QLineEdit*, std::string Texts::*> observer[] = {
      {PolavenForm->Edit1, &Texts::LatDeg},       {PolavenForm->Edit2, &Texts::LatMin},
      {PolavenForm->Edit3, &Texts::LonDeg},       {PolavenForm->Edit4, &Texts::LonMin},
      {PolavenForm->edtHeight, &Texts::Height},   {PolavenForm->edtPressure, &Texts::Pressure},
      {PolavenForm->edtTemperature, &Texts::Temperature}, {PolavenForm->Edit5, &Texts::Dif},
      {PolavenForm->edDelta, &Texts::Delta}};
  QStringList kept;
  for (const auto& [box, field] : observer) kept << box->text();
  for (const Texts& widest : nav::WidestObserverTexts()) {
    for (const auto& [box, field] : observer) box->setText(QString::fromStdString(widest.*field));
    Look();
  }
  for (const auto& [box, field] : observer) box->setText(kept.takeFirst());
  ASSERT_TRUE(notes.messages.empty()) << notes.messages.front();
  // The Celestial Body window: the Sun with its twilights, the Moon with the
  // most memo rows, a planet and a star; its memos pair labels with values.
  PolavenForm->Sun->click();
  ASSERT_TRUE(PlanetForm->isVisible());
  testsupport::PairMemos(PlanetForm->Memo1, PlanetForm->Memo2);
  ASSERT_FALSE(PlanetForm->Edit14->text().isEmpty());
  Look();
  PolavenForm->Moon->click();
  Look();
  PlanetForm->ShowMoonPhase("100.0", "180");  // the widest share lit
  Look();
  PolavenForm->Stars->click();
  TStarForm* stars = PolavenForm->StarForm();
  ASSERT_NE(stars, nullptr);
  // The star whose name is the widest in the star box.
  const auto nameWidth = [&](int row) {
    return stars->Edit1->fontMetrics().horizontalAdvance(stars->StringGrid1->item(row, 0)->text());
  };
  int widest = 0;
  for (int r = 1; r < stars->StringGrid1->rowCount(); ++r)
    if (nameWidth(r) > nameWidth(widest)) widest = r;
  stars->StringGrid1->setCurrentCell(widest, 0);
  stars->StringGrid1Click();
  stars->btnValuesClick();
  const QString widestStar = stars->Edit1->text();
  ASSERT_EQ(PlanetForm->Label12->text(), widestStar);
  Look();
  // Every column in sight beside the list's scroll bar, none behind it.
  EXPECT_EQ(stars->StringGrid1->horizontalScrollBar()->maximum(), 0) << "the star list must be scrolled sideways";
  // A two-digit day and month, and the widest English weekday: a Wednesday.
  PolavenForm->DateTimePicker1->setDate(QDate(2024, 12, 25));
  PolavenForm->Jupiter->click();
  ASSERT_TRUE(PlanetForm->isVisible());
  PlanetForm->btnSatellitClick();
  ASSERT_NE(JupiterForm, nullptr);
  ASSERT_EQ(JupiterForm->lbWeekday->text(), "Wednesday");
  ASSERT_EQ(JupiterForm->edDate->text(), "25.12.2024");
  // The whole legend in sight, "4 = Callisto" too, without scrolling.
  QApplication::processEvents();
  EXPECT_EQ(JupiterForm->Memo1->verticalScrollBar()->maximum(), 0) << "the legend must be scrolled";
  Look();
  PolavenForm->DateTimePicker1->setDate(QDate(2024, 3, 13));
  PolavenForm->Stars->click();
  PolavenForm->Identify->click();
  ASSERT_NE(IdentifyForm, nullptr);
  IdentifyForm->edtHmDeg->setText("30");
  IdentifyForm->edtHmMin->setText("15.5");
  IdentifyForm->edtAzim->setText("200");
  IdentifyForm->Ok1->click();  // the corrected sight and three candidates
  Look();
  // The widest values a sight and a candidate can show.
  const std::pair<std::vector<QLineEdit*>, QString> sights[] = {
      {{IdentifyForm->edtDeclination, IdentifyForm->edtDec[0], IdentifyForm->edtDec[1], IdentifyForm->edtDec[2]},
       "89° 59.9'  N"},
      {{IdentifyForm->edtLHA, IdentifyForm->edtLHAs[0], IdentifyForm->edtLHAs[1], IdentifyForm->edtLHAs[2]},
       "359° 59.9'"},
      {{IdentifyForm->edHei2, IdentifyForm->edtHei[0], IdentifyForm->edtHei[1], IdentifyForm->edtHei[2]},
       "-89° 59.9'"},
      {{IdentifyForm->edtAzi[0], IdentifyForm->edtAzi[1], IdentifyForm->edtAzi[2]}, "359.9°"},
      {{IdentifyForm->edMag[0], IdentifyForm->edMag[1], IdentifyForm->edMag[2]}, "-1.4"},
      {{IdentifyForm->edAzi2}, "360°"},
      {{IdentifyForm->edtAppHeight}, "89° 59.9'"},
      {{IdentifyForm->edtObsDeg}, "90"},
      {{IdentifyForm->edtObsMin, IdentifyForm->edtHmMin}, "59.9"},
      {{IdentifyForm->edtHmDeg}, "90"},
      {{IdentifyForm->edtAzim}, "360"},
  };
  for (const auto& [boxes, text] : sights)
    for (QLineEdit* box : boxes) box->setText(text);
  for (QLabel* name : IdentifyForm->lblName) name->setText(widestStar);
  Look();
  PolavenForm->Almanac->click();
  ASSERT_NE(AlmanacForm, nullptr);
  AlmanacForm->edYear->setText("2000");  // four partial solar eclipses
  AlmanacForm->CountClick();
  Look();
  // Every event name starts at one place, rows with seconds (the equinoxes)
  // too, also in a font whose blanks are as wide as its digits.
  for (bool fixedPitch : {false, true}) {
    if (fixedPitch) AlmanacForm->StringGrid1->setFont(QFont("DejaVu Sans Mono"));
    const std::vector<int> starts = EventNameStarts(AlmanacForm->StringGrid1);
    ASSERT_GT(starts.size(), 15u);
    const auto [least, most] = std::minmax_element(starts.begin(), starts.end());
    EXPECT_LE(*most - *least, 1) << "event names start between " << *least << " and " << *most << " px"
                                 << (fixedPitch ? " in a fixed-pitch font" : "");
  }
  AlmanacForm->StringGrid1->setFont(QFont());
  Entry("Alma1")->trigger();
  Look();
  ExpectNoCuts();
}

TEST_P(WindowTextTest, FileUtilityInEveryOption) {
  Start();
  Entry("Rivomat1")->trigger();
  ASSERT_TRUE(MainForm->isVisible());
  Look();
  for (rivomat::Option o : {rivomat::Option::Replace, rivomat::Option::RepFilStr, rivomat::Option::ModDte,
                            rivomat::Option::Copy, rivomat::Option::Lines}) {
    MainForm->OptionClick(o);
    Look();
  }
  // Two long folder names that start alike, side by side in both folder trees.
  const fs::path folders = MakeTempDir("tree");
  for (const char* name : {"home_newcomer_documents_of_the_year_2024", "home_newcomer_downloads_of_the_year_2024"}) {
    fs::create_directories(folders / name / "Quarterly reports and minutes of the board");
    WriteBytes(folders / name / "Minutes of the annual meeting of the Tampere housing cooperative 2024.docx", "");
  }
  const QString chosen = QString::fromStdString((folders / "home_newcomer_downloads_of_the_year_2024").string());
  MainForm->SetFolder(chosen);
  CopyForm->SetFolder(chosen);
  CopyForm->show();
  for (QTreeView* tree : {MainForm->DirectoryListBox, CopyForm->DirectoryListBox2}) {
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    const QModelIndex parent = model->index(QString::fromStdString(folders.string()));
    QElapsedTimer waited;
    for (waited.start(); model->rowCount(parent) < 2 && waited.elapsed() < 5000; QThread::msleep(5))
      QApplication::processEvents();
    ASSERT_EQ(model->rowCount(parent), 2);
  }
  Look();
  MainForm->OptionClick(rivomat::Option::Find);
  MainForm->cbAll->click();
  MainForm->edString->setText("Birthday");
  MainForm->OkClick();  // the log window and the result window
  Look();
  ExpectNoCuts();
}

TEST_P(WindowTextTest, CurrencyConverterInBothSizes) {
  Start();
  Entry("Kolvex1")->trigger();
  ASSERT_NE(MonvelForm, nullptr);
  MonvelForm->edFeed->setText("100");
  // The compact size is a peek at the first rows, on purpose.
  const std::vector<KnownCut> compact = {
      {"MonvelForm", "*", "the compact size shows the amount, the address and the first rows; All Values the rest",
       "clipped by"}};
  Look(compact);
  for (const char* status : {"Loading rates ...", "Cancelled", "Updated:"}) {
    MonvelForm->lbRefresh->setText(status);
    Look(compact);
  }
  LookAtModal([] { MonvelForm->Help1->trigger(); }, compact);
  MonvelForm->Size1->trigger();  // all values
  Look();
  ExpectNoEmptyBand(MonvelForm, 805 - (500 + 138 + 92));  // the designed full width and the last sum box
  // A page that gives no rates: the reason in the status bar.
  MonvelForm->edUrl->setText("http://127.0.0.1:9/rates");
  MonvelForm->GetRates1->trigger();
  ASSERT_NE(LoadForm, nullptr);
  Look();
  // The reason of a failed download, whatever the address's host.
  for (QElapsedTimer t; !t.isValid() || (t.elapsed() < 5000 && LoadForm->RunningCount() > 0);) {
    if (!t.isValid()) t.start();
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  LoadForm->UpdateItem("Valuta.txt", "Cancelled", "1234", "No contact to www.suomenpankki.fi");
  Look();
  LoadForm->UpdateItem("Valuta.txt", "Cancelled", "1234",
                       "No contact from rates.example-bank-of-somewhere.co.uk");
  Look();
  WriteBytes(data / "Valuta.txt", "HTTP/1.1 404 Not Found\r\n\r\n" + std::string(2000, 'x'));
  LoadForm->ReadRates();
  Look();
  MonvelForm->Size1->trigger();  // compact again
  Look(compact);
  ExpectNoCuts();
}

TEST_P(WindowTextTest, ConversionsEggTimerAndCopyTool) {
  Start();
  Entry("Convert1")->trigger();
  ASSERT_NE(ConvForm, nullptr);
  for (int g = 0; g < 8; ++g) ConvForm->Edit(static_cast<units::Group>(g))->setText("12");
  Look();
  ExpectNoEmptyBand(ConvForm, 452 - 451);
  // Typed extremes in every unit of every group: the typed number shows whole,
  // sign included, up to 15 characters ("-1234567" once read "1234567"), and
  // no result loses a digit (1000000 feet once read "2000000.00 inches").
  const char* const typed[] = {"-1234567", "123456.789", "-12345678901234", "0.0000000000001", "999999999999999"};
  for (int g = 0; g < 8; ++g) {
    const auto group = static_cast<units::Group>(g);
    if (group == units::Group::Speed) continue;  // Beaufort numbers are 0 to 12; knots below
    for (QRadioButton* unit : ConvForm->UnitButtons(group)) {
      unit->click();
      for (const char* text : typed) {
        ConvForm->Edit(group)->setText(text);
        Look();
      }
    }
  }
  ConvForm->UnitButtons(units::Group::Speed)[0]->click();  // knots
  for (const char* text : {"-123456789", "-12345678901234", "0.0000000000001"}) {
    ConvForm->Edit(units::Group::Speed)->setText(text);
    Look();
  }
  for (int g = 0; g < 8; ++g) ConvForm->Edit(static_cast<units::Group>(g))->setText("12");

  // The egg timer's longest fields in both modes: the up-down's 1440 hours,
  // 59 minutes and seconds, 20 repeats.
  Entry("EggClock1")->trigger();
  ASSERT_TRUE(EggForm->isVisible());
  for (QRadioButton* mode : {EggForm->rbAlarm, EggForm->rbTime}) {
    mode->click();
    EggForm->edHrs->setText("1440");
    EggForm->edMin->setText("59");
    EggForm->edSec->setText("59");
    EggForm->edMax->setText("20");
    Look();
  }

  // The copy tool as it opens, after a run, and showing the last copy from a
  // source on a Wednesday.
  Entry("Sprunta3")->trigger();
  ASSERT_NE(VantorForm, nullptr);
  Look();
  ExpectNoEmptyBand(VantorForm, 490 - 482);
  const fs::path from = MakeTempDir("from"), to = MakeTempDir("to");
  WriteBytes(from / "Minutes of the annual meeting.docx", std::string(5000, 'x'));
  VantorForm->FromBox->setEditText(QString::fromStdString(from.string()));
  VantorForm->ToFolder->setEditText(QString::fromStdString(to.string()));
  VantorForm->btCopy->click();
  ASSERT_EQ(VantorForm->ListBox1->count(), 1);
  ASSERT_TRUE(VantorForm->Label7->isVisible());
  Look({{"VantorForm", "ListBox1", "the paths of the copied files, of any length: the list scrolls"}});
  ExpectNoEmptyBand(VantorForm, 490 - 482);
  const std::time_t wednesday =
      system_clock::to_time_t(sys_days{year{2024} / 3 / 13} + hours{23} + minutes{59} + seconds{59});
  platform::IniFile(sprunta3::SettingsFile()).WriteString("FromBox", "1", "/data/Work/_" + sprunta3::DateTimeText(wednesday));
  VantorForm->FromBox->setEditText("/data/Work/");
  ASSERT_EQ(VantorForm->lbWeekday->text(), "Wednesday");
  ASSERT_EQ(VantorForm->lbTime->text(), "23:59:59");
  Look();
  ExpectNoEmptyBand(VantorForm, 490 - 482);
  VantorForm->About1->trigger();
  Look();
  ExpectNoCuts();
}

// Places stored beyond the screen's right and bottom edges (a larger screen
// before, a hand-edited setting): every window opens on the screen.
TEST_P(WindowTextTest, StoredPlacesOffTheScreen) {
  const std::string off = "1300,1700";  // top, left on a screen of 1600 x 1200
  WriteBytes(data / "settings.ini",
             std::string(kObserver) + "fPolaven=0," + off + "\nfJupiter=0," + off + "\nfAlmanac=0," + off +
                 "\n[MamForm]\nfAm=0," + off + ",205\nfTim=0," + off + ",282,514\nfEdi=0," + off +
                 ",525,928\n[CalForm]\nfCal=0," + off + ",473\n[EggForm]\nfEgg=0," + off +
                 "\n[AlmForm]\nfAlm=0," + off + "\n");
  std::string kolvex = ReadBytes(data / "kolvex.ini");
  kolvex.replace(kolvex.find("[MonvelForm]"), 12, "[MonvelForm]\nDate=1.12.2026\nForm=" + off);
  WriteBytes(data / "kolvex.ini", kolvex);
  Start();
  MamForm->lbWeekdayClick();
  for (const char* name : {"EggClock1", "CheckTime1", "Alarm1", "Polaven1", "Almanac1", "Alma1", "Kolvex1"})
    Entry(name)->trigger();
  PolavenForm->Jupiter->click();
  PlanetForm->btnSatellitClick();
  // The file utility and the copy tool keep their places in files of their own.
  Entry("Rivomat1")->trigger();
  MainForm->close();
  platform::IniFile(rivomat::SettingsFile()).WriteString("MainForm", "fFiles", "0,1700");
  platform::IniFile(sprunta3::SettingsFile()).WriteString("VantorForm", "fSprunta", "650,1700");
  delete MainForm;
  Entry("Rivomat1")->trigger();
  Entry("Sprunta3")->trigger();
  QApplication::processEvents();
  QStringList offScreen;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QMenu*>(w) && !w->screen()->availableGeometry().contains(w->frameGeometry()))
      offScreen << QString("%1 at %2,%3").arg(w->objectName()).arg(w->frameGeometry().x()).arg(w->frameGeometry().y());
  EXPECT_TRUE(offScreen.isEmpty()) << offScreen.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowTextTest, ::testing::ValuesIn(testsupport::kFontScales),
                         testsupport::FontScaleName);
