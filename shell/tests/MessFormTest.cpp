/*
 * Checks colour text parsing and the alert window, by building a TMessForm directly and reading
 * back its public labels, button, palette and geometry. Most tests go through ShowAlertMessage,
 * which shows the window and fills its lines in turn, so what a call does depends on the calls
 * since the window was last hidden. That makes the order of calls inside a test part of what it
 * checks. Text is measured with the label's own font, so size checks hold whatever font is
 * installed. MailCatcher stands in for the mail program through Qt's process-wide URL handler, and
 * the moc include at the end supplies its slot.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QTextLayout>
#include <QUrlQuery>
#include <string>
#include <vector>

#include "ColorNames.h"
#include "MessForm.h"
#include "Notifier.h"

namespace {

// The widest line of a wrapped label's text as the label breaks it.
qreal WidestWrappedLine(const QLabel* l) {
  // Word wrap keeps an unbreakable word whole, so such a word gives a natural width above the
  // label's. That excess is what the caller looks for.
  QTextLayout layout(l->text(), l->font());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  qreal widest = 0;
  layout.beginLayout();
  // Each line needs its width before the next is created, as the width decides how much text it
  // takes. An invalid line means the text is used up.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(l->width());
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  return widest;
}

QColor PanelColor(TMessForm& f) { return f.Panel1->palette().color(QPalette::Window); }
QColor TextColor(QLabel* l) { return l->palette().color(QPalette::WindowText); }

}  // namespace

// Receives the URLs that the desktop would hand to the mail program.
class MailCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // Qt calls this by its name, given as a string in setUrlHandler. A rename would still compile
  // but no URL would arrive.
  void Open(const QUrl& url) { urls.push_back(url); }
};

TEST(ColorNames, NamesAndNumbersAndWhatIsRejected) {
  using colornames::ParseColorText;
  struct Case {
    const char* text;
    std::optional<std::uint32_t> expected;
  };
  // Values hold blue, green, red from high to low byte, so red is 0x0000FF. The top bit marks a
  // system colour: -2147483633 plus 2^32 is 2147483663, which is 0x8000000F.
  const Case cases[] = {
      {"clBlack", 0x000000u},
      {"clRed", 0x0000FFu},
      {"CLRED", 0x0000FFu},
      {" clWhite ", 0xFFFFFFu},
      {"clBtnFace", 0x8000000Fu},
      {"255", 0x0000FFu},
      {"$FF0000", 0xFF0000u},
      {"0x00FF00", 0x00FF00u},
      {"-2147483633", 0x8000000Fu},  // clBtnFace as a signed number
      {"clNone", std::nullopt},
      {"clDefault", std::nullopt},
      {"$1FFFFFFF", std::nullopt},
      {"$80000019", std::nullopt},  // no such system colour
      {"$800000FF", std::nullopt},
      {"clPink", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
      {"$", std::nullopt},
      {"99999999999", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColorText(c.text), c.expected) << c.text;

  // The low byte is red: 0x0080FF gives FF = 255, 80 = 128 and 00 = 0.
  EXPECT_EQ(colornames::ToRgb(0x0080FFu), (colornames::Rgb{255, 128, 0}));
  EXPECT_EQ(colornames::ToRgb(0x8000000Fu), (colornames::Rgb{240, 240, 240}));
}

TEST(MessForm, ComponentsAtTheirPlaces) {
  TMessForm f;
  EXPECT_EQ(f.windowTitle(), "Message");
  EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(f.size(), QSize(283, 81));
  struct Child {
    const char* name;
    QPoint pos;
  };
  const Child lines[] = {{"lbMessage", {8, 8}}, {"lbMessage2", {8, 30}}, {"lbMessage3", {8, 51}}};
  for (const Child& c : lines) {
    // Children are looked up by object name, so the names are checked along with the places.
    auto* l = f.findChild<QLabel*>(c.name);
    ASSERT_NE(l, nullptr) << c.name;
    EXPECT_EQ(l->pos(), c.pos) << c.name;
    EXPECT_TRUE(l->font().bold());
    EXPECT_EQ(l->font().pixelSize(), 16);
  }
  auto* panel = f.findChild<QFrame*>("Panel1");
  ASSERT_NE(panel, nullptr);
  auto* bt = f.findChild<QPushButton*>("btEmail");
  ASSERT_NE(bt, nullptr);
  EXPECT_EQ(bt->geometry(), QRect(223, 48, 41, 25));
  EXPECT_EQ(bt->text(), "Email");
  EXPECT_TRUE(bt->isHidden());
  ASSERT_NE(f.findChild<QLabel*>("lbEmail"), nullptr);
  EXPECT_TRUE(f.lbEmail->isHidden());

  // A child of a hidden window never counts as visible, so only after this call does isVisible()
  // show that the label itself stays hidden.
  f.show();
  EXPECT_EQ(panel->geometry(), f.rect());
  EXPECT_FALSE(f.lbEmail->isVisible());
}

TEST(MessForm, FourthTextReplacesTheFirstLine) {
  TMessForm f;
  f.ShowAlertMessage(QString("one"));
  EXPECT_TRUE(f.isVisible());
  f.ShowAlertMessage("two");
  f.ShowAlertMessage(std::string("three"));
  EXPECT_EQ(f.lbMessage->text(), "one");
  EXPECT_EQ(f.lbMessage2->text(), "two");
  EXPECT_EQ(f.lbMessage3->text(), "three");
  f.ShowAlertMessage(QString("four"));
  EXPECT_EQ(f.lbMessage->text(), "four");
  EXPECT_EQ(f.lbMessage2->text(), "two");
  EXPECT_EQ(f.lbMessage3->text(), "three");

  // Hidden and shown again: empty lines, the next text goes first.
  f.hide();
  f.ShowAlertMessage(QString("five"));
  EXPECT_EQ(f.lbMessage->text(), "five");
  EXPECT_EQ(f.lbMessage2->text(), "");
  EXPECT_EQ(f.lbMessage3->text(), "");
}

TEST(MessForm, WidthFollowsTheLongestRecentText) {
  struct Step {
    QString text;
    int width;
  };
  // Narrow letters, which fit the width their count gives in any font.
  const std::vector<Step> steps = {
      {QString(25, 'i'), 283},  {QString(26, 'i'), 350}, {QString(10, 'i'), 350},
      {QString(36, 'i'), 450},  {QString(30, 'i'), 350}, {QString(46, 'i'), 550},
      {QString(55, 'i'), 550},  {QString(56, 'i'), 650}, {QString(60, 'i'), 650},
      // Characters, not bytes: 26 letters "ï" are 52 bytes in UTF-8.
      {QString(26, QChar(0xEF)), 350},
  };
  TMessForm f;
  // One form takes all the steps, so their order matters: 10 letters after 26 leave the width at
  // 350, while 30 after 36 bring it back from 450 to 350.
  for (const Step& s : steps) {
    f.ShowAlertMessage(s.text);
    EXPECT_EQ(f.width(), s.width) << s.text.size();
  }

  // A text wider than its count's width: the window grows until it shows whole.
  TMessForm g;
  const QString wide(26, 'W');
  g.ShowAlertMessage(wide);
  EXPECT_GE(g.width(), 2 * g.lbMessage->x() + g.lbMessage->fontMetrics().horizontalAdvance(wide));
  // 350 is what 26 letters get by their count, so a larger width shows that the measured text
  // decided.
  EXPECT_GT(g.width(), 350);
}

// Alerts longer than the screen is wide wrap onto more lines: the window stays
// within the screen's free area, every text whole, no line on another or
// under the "Email" button; shown again, the window is one line high again.
TEST(MessForm, LongTextsWrapWithinTheScreen) {
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  QString sentence;
  while (sentence.size() < 300) sentence += "Meeting of the board of the housing cooperative ";
  // 347 characters without a space: a wrap at spaces alone would leave one very long line.
  const QString path = "/home/user/" + QString("folder_name_/").repeated(25) + "Kaprol3.txt";
  struct Case {
    QStringList texts;
    bool email;
  } cases[] = {
      {{sentence}, false},
      {{sentence.left(200), sentence.left(250), sentence}, true},
      {{"07:00 Wake up", sentence.left(180), "cannot copy " + path + " to " + path}, true},
  };
  for (const Case& c : cases) {
    TMessForm f;
    if (c.email) f.btEmail->show();
    for (const QString& t : c.texts) f.ShowAlertMessage(t);
    // Delivers pending layout and resize events before any geometry is read.
    QApplication::processEvents();
    EXPECT_LE(f.width(), free.width());
    EXPECT_TRUE(free.contains(f.geometry())) << f.geometry().x() << "," << f.geometry().y() << " "
                                             << f.width() << "x" << f.height();
    // Without the button this is a null rectangle, which overlaps nothing.
    const QRect button = f.btEmail->isVisible() ? f.btEmail->geometry() : QRect();
    int below = 0;
    for (QLabel* l : {f.lbMessage, f.lbMessage2, f.lbMessage3}) {
      const std::string name = l->objectName().toStdString() + " " + std::to_string(l->text().size());
      if (l->wordWrap()) {
        EXPECT_LE(l->heightForWidth(l->width()), l->height()) << name;
        EXPECT_LE(WidestWrappedLine(l), l->width()) << name;
      } else {
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << name;
      }
      EXPECT_LE(l->geometry().right(), f.width() - l->x()) << name;
      EXPECT_GE(l->y(), below) << name;
      // QRect's bottom() is the last row inside the label, so one more is the first row the next
      // label may use.
      below = l->geometry().bottom() + 1;
      const QRect both = l->geometry() & button;
      // Sharing one or two pixel rows with the button is allowed; a deeper overlap fails.
      if (both.height() > 2) {
        EXPECT_LT(l->geometry().right(), button.left()) << name;
      }
    }
    EXPECT_LE(below, f.height());
    if (!button.isNull()) {
      EXPECT_LE(button.bottom(), f.height());
    }
    f.hide();
    f.ShowAlertMessage(QString("Wake up"));
    EXPECT_EQ(f.height(), 81);
  }
}

TEST(MessForm, VisibleFlagFollowsTheWindow) {
  TMessForm f;
  // Fetched once, before the first show, so the form has to keep updating this same object.
  auto flag = f.VisibleFlag();
  EXPECT_FALSE(flag->load());
  f.ShowAlertMessage(QString("x"));
  EXPECT_TRUE(flag->load());
  f.close();
  EXPECT_FALSE(flag->load());
  f.show();
  EXPECT_TRUE(flag->load());
  f.hide();
  EXPECT_FALSE(flag->load());
}

TEST(MessForm, ColoursFromTheSettingsWithFallbacks) {
  // Taken from the application palette, so the expected panel colour follows the desktop theme
  // instead of ToRgb's fixed 240 grey.
  const QColor btnFace = QGuiApplication::palette().color(QPalette::Button);
  struct Case {
    const char* mess;
    const char* text;
    QColor panel, line;
  };
  const Case cases[] = {
      {"clBtnFace", "clBlack", btnFace, QColor(0, 0, 0)},
      {"clRed", "clWhite", QColor(255, 0, 0), QColor(255, 255, 255)},
      {"clyellow", "CLNAVY", QColor(255, 255, 0), QColor(0, 0, 128)},
      {"255", "$FF0000", QColor(255, 0, 0), QColor(0, 0, 255)},
      {"nonsense", "", btnFace, QColor(0, 0, 0)},
      {"clNone", "-1", btnFace, QColor(0, 0, 0)},
  };
  for (const Case& c : cases) {
    TMessForm f(c.mess, c.text);
    EXPECT_EQ(PanelColor(f), c.panel) << c.mess;
    EXPECT_EQ(TextColor(f.lbMessage), c.line) << c.text;
    // The colours are read again after this, since showing a text must not reset them.
    f.ShowAlertMessage(QString("x"));
    EXPECT_EQ(PanelColor(f), c.panel) << c.mess;
    EXPECT_EQ(TextColor(f.lbMessage), c.line) << c.text;
    // Only the first line takes the text colour.
    EXPECT_EQ(TextColor(f.lbMessage2), QColor(0, 0, 0));
    EXPECT_EQ(TextColor(f.lbMessage3), QColor(0, 0, 0));
  }
}

TEST(MessForm, MailtoUrlEncodesEveryPart) {
  const QString addresses[] = {
      "john.doe@example.com",
      "a b@example.com",
      "x&cc=evil@example.com?subject=spam",
      QString::fromUtf8("äiti.öljy@åland.fi"),
      "#frag@example.com",
      "",
  };
  for (const QString& a : addresses) {
    const QUrl url = TMessForm::MailtoUrl(a);
    ASSERT_TRUE(url.isValid()) << a.toStdString();
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(QUrl::FullyDecoded), a);
    EXPECT_TRUE(url.fragment().isEmpty());
    const QUrlQuery q(url);
    const auto items = q.queryItems(QUrl::FullyDecoded);
    // Exactly two items: the "&cc=" inside an address must not turn into a field of its own.
    ASSERT_EQ(items.size(), 2) << url.toString().toStdString();
    EXPECT_EQ(items[0].first, "Subject");
    EXPECT_EQ(items[0].second, "Best Greetings!");
    EXPECT_EQ(items[1].first, "Body");
    EXPECT_EQ(items[1].second, "-- ");
    const QByteArray enc = url.toEncoded();
    EXPECT_FALSE(enc.contains(' '));
    // Counted in the encoded bytes, where only the real separators may stay literal; those in an
    // address must be percent-encoded.
    EXPECT_EQ(enc.count('?'), 1);
    EXPECT_EQ(enc.count('&'), 1);
  }
  EXPECT_EQ(TMessForm::MailtoUrl("john.doe@example.com").toEncoded(),
            "mailto:john.doe@example.com?Subject=Best%20Greetings%21&Body=--%20");
}

TEST(MessForm, EmailButtonOpensTheMailMessage) {
  MailCatcher catcher;
  QDesktopServices::setUrlHandler("mailto", &catcher, "Open");
  TMessForm f;
  f.lbEmail->setText("friend@example.com");
  f.btEmail->show();
  f.ShowAlertMessage(QString("Birthday Anna"));
  f.btEmail->click();
  // Removed before the assertions, because a failing ASSERT leaves the test at once and the
  // handler would outlive the catcher.
  QDesktopServices::unsetUrlHandler("mailto");
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0], TMessForm::MailtoUrl("friend@example.com"));

  // No mail program: a message box names the address.
  platform::RecordingNotifier notes;
  // Returning false plays a desktop that cannot open the link, and the real one is not called.
  f.OpenLink = [](const QUrl&) { return false; };
  f.btEmail->click();
  EXPECT_EQ(notes.messages, std::vector<std::string>{"No program was found to open mailto:friend@example.com"});
}

#include "MessFormTest.moc"
