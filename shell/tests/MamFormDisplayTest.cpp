/*
 * Runs the main window and the windows it opens with a fixed clock, fresh folders and a notifier
 * that records messages instead of showing them. The display tests make a TMamForm of their own
 * and call its minute and pass handlers directly; the menu tests call CreateStartupForms and work
 * through the global form pointers, so they must end with DestroyStartupForms. Settings and data
 * files are written before the forms that read them are made. Since no event loop runs by itself,
 * posted deletions and timers are carried out only where a test asks for it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "FreshFolders.h"
#include "AMClock.h"
#include "AboutBox.h"
#include "AlmForm.h"
#include "AlmanacForm.h"
#include "Clock.h"
#include "BckForm.h"
#include "CalForm.h"
#include "ConvForm.h"
#include "Edi3Form.h"
#include "Folders.h"
#include "Locale.h"
#include "CopyForm.h"
#include "Form3.h"
#include "MainDisplay.h"
#include "MainForm.h"
#include "MamForm.h"
#include "MessForm.h"
#include "MonvelForm.h"
#include "MsgForm.h"
#include "VantorForm.h"
#include "Notifier.h"
#include "IdentifyForm.h"
#include "JupiterForm.h"
#include "PlanetForm.h"
#include "PolavenForm.h"
#include "SetForm.h"
#include "StarForm.h"
#include "StartupForms.h"
#include "TempHome.h"
#include "TimeForm.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using testsupport::MakeTempDir;
using testsupport::WriteBytes;

namespace {

const QString kDeg = QString::fromUtf8("\xC2\xB0");

// Helsinki in the navigation settings, UTC as the local zone, a fixed clock.
class MamFormDisplayTest : public ::testing::Test {
 protected:
  // Prepares the folders and files but makes no form, so a test can still replace settings.ini
  // before its window reads it.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    const FreshFolders f = UseFreshFolders();
    prog = f.prog;
    data = f.data;
    fs::create_directories(data);
    WriteBytes(data / "Kaprol3.txt", "");
    WriteBytes(data / "Positiot.txt", "");
    WriteBytes(data / "settings.ini", kSettings);
  }
  // Forms are not removed here; a test that calls CreateStartupForms destroys them itself.
  void TearDown() override {
    platform::SetProgramDir("");
    unsetenv("TZ");
    tzset();
  }

  // Tests that need more append their sections to this text, so the observer stays the same for
  // all of them.
  static constexpr const char* kSettings =
      "[PolavenForm]\nLatDeg=60\nLatMin=9.7\nLatPos=N\nLonDeg=24\nLonMin=57.3\nLonPos=E\n"
      "Height=0\nTemp=10\nPressure=1010\n";

  fs::path prog, data;
  platform::FixedLocale locale{"d.M.yyyy"};
  // Stands still at 20:00 UTC on 15 March 2024 until a test calls Set or Advance.
  platform::FakeClock clock{sys_days{year{2024} / 3 / 15} + hours{20}};
  platform::RecordingNotifier notes;
};

// Lit pixels (white) in the left and the right half of the picture.
std::pair<int, int> LitHalves(const QLabel* image) {
  // pixel() gives the alpha value in the top byte, which the mask removes, so white is recognised
  // whatever its opacity. In a picture 40 pixels wide, columns 0 to 19 count as left.
  QImage img = image->pixmap().toImage();
  int left = 0, right = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) (x < img.width() / 2 ? left : right)++;
  return {left, right};
}

// Gives an empty string when there is no message window, so a failed comparison is reported
// instead of a crash.
QString MessageText() { return MessForm ? MessForm->lbMessage->text() : QString(); }

// A click as the window system delivers it: press and release to the widget
// under the mouse and, for the right button, a context-menu request there too.
void ClickOn(QWidget* w, Qt::MouseButton button, QPointF at = {}) {
  // A null point means the middle of the widget; the point (0, 0) is null too and cannot be asked
  // for.
  if (at.isNull()) at = QPointF(w->width() / 2, w->height() / 2);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
  // Qt does not derive the context-menu request from press and release events sent by hand, so it
  // is sent separately.
  if (button == Qt::RightButton) {
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at.toPoint(), global.toPoint());
    QApplication::sendEvent(w, &menu);
  }
}

}  // namespace

TEST_F(MamFormDisplayTest, ShowingDrawsTheMoonWithHeightDirectionTimeAndDate) {
  TMamForm form;
  form.show();
  EXPECT_EQ(form.edUtc->text(), "20:00");
  EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 15));
  EXPECT_EQ(form.lbWeekday->text(), "Friday  11.wk");

  // The same values as the core gives for Helsinki at that instant.
  shell::MoonObserver helsinki;
  helsinki.latitude = 60 + 9.7 / 60;
  // The settings hold 24° 57.3' with the letter E, while the core counts west as positive, hence
  // the minus sign.
  helsinki.longitude = -(24 + 57.3 / 60);
  shell::MoonDisplay d = shell::UpdateMoonPosition(shell::UtcNow(), helsinki, false);
  EXPECT_EQ(form.lbHc->text(), " 31" + kDeg);
  EXPECT_EQ(form.lbHc->text().toStdString(), d.heightText);
  EXPECT_EQ(form.lbAz->text(), "W");
  EXPECT_EQ(form.lblPros.toStdString(), d.litPercent);
  EXPECT_EQ(form.lbFas, "74");

  // A waxing crescent of about a third: lit on the right, the left mostly dark.
  const QPixmap pm = form.Image1->pixmap();
  ASSERT_FALSE(pm.isNull());
  EXPECT_EQ(pm.size(), QSize(40, 37));
  auto [left, right] = LitHalves(form.Image1);
  // The picture is judged by its halves and not pixel by pixel, so a small change in the drawing
  // passes but a Moon lit on the wrong side does not.
  EXPECT_GT(right, 100);
  EXPECT_LT(left, right / 3);
  EXPECT_TRUE(notes.messages.empty());
}

TEST_F(MamFormDisplayTest, DegreesAndUniversalTimeFromSettings) {
  setenv("TZ", "XYZ-3", 1);  // local time three hours ahead
  tzset();
  // The file has to be complete before the form is made, as the window takes its choices from
  // there.
  WriteBytes(data / "settings.ini", std::string(kSettings) + "[MamForm]\nMoonAz=1\nUtc=1\n");
  TMamForm form;
  form.show();
  EXPECT_EQ(form.edUtc->text(), "20:00");
  EXPECT_TRUE(form.lbUtc->isVisibleTo(&form));
  EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 15));
  EXPECT_EQ(form.lbAz->text(), "268" + kDeg);
  // Left 82 in degrees, beside the height at 79, wherever the texts moved them.
  EXPECT_EQ(form.lbAz->x() - form.lbHc->x(), 82 - 79);

  // "0" changes the clock from universal to local time: 20:00 becomes 23:00 in a zone three hours
  // ahead.
  form.lbDigital = "0";
  form.ShowClockHHMM();
  EXPECT_EQ(form.edUtc->text(), "23:00");
}

// Two things hang on the minute handler: the Moon is renewed when the minute is a tenth one, and
// time and date follow the alert pass, which AlertsEnabled can stop. The three calls separate
// them: minute 13 moves only the time, minute 20 with alerts off moves only the Moon, and minute
// 21 with alerts on brings the time and the new date.
TEST_F(MamFormDisplayTest, MoonEveryTenthMinuteTimeOnlyWhileAlertsAreOn) {
  TMamForm form;
  form.show();
  const QString at20 = form.lbHc->text();

  clock.Set(sys_days{year{2024} / 3 / 15} + hours{23} + minutes{13});
  form.AMClock1Minute(13);
  EXPECT_EQ(form.edUtc->text(), "23:13");
  EXPECT_EQ(form.lbHc->text(), at20);  // not a tenth minute

  // The clock passes midnight here, so a date that moved without the alert pass would show.
  clock.Set(sys_days{year{2024} / 3 / 16} + hours{0} + minutes{20});
  form.AlertsEnabled = false;
  form.AMClock1Minute(20);
  EXPECT_EQ(form.edUtc->text(), "23:13");  // no pass, no time
  EXPECT_NE(form.lbHc->text(), at20);      // but the Moon moved on
  EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 15));

  form.AlertsEnabled = true;
  clock.Advance(minutes{1});
  form.AMClock1Minute(21);
  EXPECT_EQ(form.edUtc->text(), "00:21");
  EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 16));
  EXPECT_EQ(form.lbWeekday->text(), "Saturday  11.wk");
}

TEST_F(MamFormDisplayTest, PickerChangesFromThePassRaiseNoChangeAndItsMonthShowsIsoWeeks) {
  TMamForm form;
  // Connected after the form is made, so what is counted comes from the pass alone. A change made
  // by the program must not look like one made by the user.
  int changes = 0;
  QObject::connect(form.DateTimePicker1, &QDateEdit::dateChanged, [&] { ++changes; });
  clock.Set(sys_days{year{2024} / 12 / 30} + hours{8});
  form.AmCounter();
  EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 12, 30));
  EXPECT_EQ(changes, 0);
  // 30 December 2024 already belongs to week 1 of the next year.
  EXPECT_EQ(form.lbWeekday->text(), "Monday  1.wk");

  ASSERT_EQ(form.DateTimePicker1->calendarWidget(), form.Calendar);
  EXPECT_EQ(form.Calendar->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
  EXPECT_EQ(form.Calendar->firstDayOfWeek(), Qt::Monday);
  // Opening the month must not put back another kind of week number.
  form.DateTimePicker1DropDown();
  EXPECT_EQ(form.Calendar->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
}

TEST_F(MamFormDisplayTest, PopupMenuEntriesInOrder) {
  TMamForm form;
  // Object name and text of each entry from the top. An empty text stands for a separator, and the
  // ampersand marks the letter that chooses the entry.
  const std::pair<const char*, const char*> expected[] = {
      {"Alarm1", "&Alarms"},     {"Alma1", "A&lma"},          {"Almanac1", "Alma&nac"},
      {"Kolvex1", "Kol&vex"},    {"Convert1", "&Conversions"}, {"EggClock1", "&EggClock"},
      {"Rivomat1", "&Rivomat"},  {"Polaven1", "&Polaven"},    {"Sprunta3", "Sprun&ta3"},
      {"N1", ""},                {"Backup1", "Bac&kup"},      {"Calendar1", "Alarm List"},
      {"CheckTime1", "C&heck Time"}, {"N3", ""},              {"Settings1", "Settin&gs"},
      {"StayOnTop1", "Sta&yOnTop"}, {"Close1", "C&lose"},     {"N2", ""},
      {"Readme1", "Hel&p"},      {"Update1", "&Update"},      {"About1", "A&bout"},
  };
  const QList<QAction*> actions = form.PopupMenu1->actions();
  // An assertion that stops the test, because the loop below reads expected by the index of the
  // action.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(expected)));
  for (qsizetype i = 0; i < actions.size(); ++i) {
    EXPECT_EQ(actions[i]->objectName().toStdString(), expected[i].first) << i;
    EXPECT_EQ(actions[i]->text().toStdString(), expected[i].second) << i;
    EXPECT_EQ(actions[i]->isSeparator(), std::string(expected[i].second).empty()) << i;
    EXPECT_TRUE(actions[i]->isVisible()) << i;
  }
}

TEST_F(MamFormDisplayTest, Sprunta3EntryOpensOneCopyToolWindow) {
  CreateStartupForms();
  MamForm->findChild<QAction*>("Sprunta3")->trigger();
  MamForm->findChild<QAction*>("Sprunta3")->trigger();
  // Hidden windows are found as well, so a second one could not go unnoticed.
  EXPECT_EQ(MamForm->findChildren<TVantorForm*>().size(), 1);
  ASSERT_NE(VantorForm, nullptr);
  EXPECT_TRUE(VantorForm->isVisible());
  DestroyStartupForms();
  // The global pointer must be cleared along with the window, or the menu entry would later use a
  // freed one.
  EXPECT_EQ(VantorForm, nullptr);
}

TEST_F(MamFormDisplayTest, AlmaAndAlmanacEntries) {
  CreateStartupForms();
  MamForm->FormShow();
  // The main window makes the Alma window at its first showing and leaves it hidden; the second
  // FormShow must find the same one.
  ASSERT_NE(AlmForm, nullptr);
  TAlmForm* alma = AlmForm;
  EXPECT_FALSE(alma->isVisible());
  EXPECT_EQ(alma->parent(), MamForm);
  MamForm->FormShow();
  EXPECT_EQ(AlmForm, alma);
  MamForm->Alma1->trigger();
  EXPECT_TRUE(alma->isVisible());
  EXPECT_NE(alma->lbToday->text(), "Today");

  // Planet alerts at every showing with "KUU", from the menu with "MOON".
  MamForm->PlanetAlerts = true;
  // The widest limits for time, direction and height, so that no passage is left out and the names
  // can be looked for.
  alma->edTrans->setText("0-24");
  alma->edAz->setText("0-360");
  alma->edHc->setText("-90");
  MamForm->FormShow();
  EXPECT_TRUE(alma->Memo1->toPlainText().contains("KUU    ohitus: "));
  EXPECT_TRUE(alma->Memo1->toPlainText().contains("JUPITER    ohitus: "));
  MamForm->Alma1->trigger();
  EXPECT_TRUE(alma->Memo1->toPlainText().contains("MOON    ohitus: "));
  // The run from the menu replaces the lines of the earlier one; if it added to them, "KUU" would
  // still be there.
  EXPECT_FALSE(alma->Memo1->toPlainText().contains("KUU"));

  // "Polaven" makes the almanac hidden; "Almanac" shows that one.
  MamForm->Polaven1->trigger();
  ASSERT_NE(AlmanacForm, nullptr);
  TAlmanacForm* almanac = AlmanacForm;
  EXPECT_FALSE(almanac->isVisible());
  MamForm->Almanac1->trigger();
  MamForm->Almanac1->trigger();
  EXPECT_EQ(AlmanacForm, almanac);
  EXPECT_TRUE(almanac->isVisible());
  EXPECT_EQ(almanac->parent(), MamForm);
  almanac->close();
  // Closing only posts the deletion, so it is carried out here; until then AlmanacForm would still
  // point to the closed window.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(AlmanacForm, nullptr);
  // The navigation window's button makes a new one.
  PolavenForm->Almanac->click();
  ASSERT_NE(AlmanacForm, nullptr);
  EXPECT_TRUE(AlmanacForm->isVisible());
  DestroyStartupForms();
  EXPECT_EQ(AlmForm, nullptr);
}

// A stored observer out of range with the daily Alma run and the planet
// alerts on: the start, and then the Alma entry, each say it once.
TEST_F(MamFormDisplayTest, ARefusedObserverIsSaidOncePerStartAndPerAlmaEntry) {
  // Latitude 91 is one degree too many. Every=1 and Planet=1 both ask for a calculation at start,
  // and the two together may give only one message and one beep.
  WriteBytes(data / "settings.ini",
             "[PolavenForm]\nLatDeg=91\nLatMin=0\nLatPos=N\nLonDeg=24\nLonMin=57.3\nLonPos=E\n"
             "Height=0\nTemp=10\nPressure=1010\n[MamForm]\nPlanet=1\n"
             "[AlmForm]\nEvery=1\nTrans=0-24\nAz=0-360\nHc=-90\n");
  CreateStartupForms();
  MamForm->FormShow();
  EXPECT_EQ(notes.messages, std::vector<std::string>{"Latitude: 0 .. 90"});
  EXPECT_EQ(notes.beeps, 1);
  ASSERT_NE(SetForm, nullptr);  // then the settings dialog
  EXPECT_TRUE(SetForm->isVisible());
  // Emptied so that the menu entry's message is counted by itself.
  notes.messages.clear();
  notes.beeps = 0;
  MamForm->Alma1->trigger();
  EXPECT_EQ(notes.messages, std::vector<std::string>{"Latitude: 0 .. 90"});
  EXPECT_EQ(notes.beeps, 1);
  // With the observer refused no passage may be computed, not even from default values.
  EXPECT_FALSE(AlmForm->Memo1->toPlainText().contains("ohitus"));
  delete SetForm;
  DestroyStartupForms();
}

// The Alma window shown without a run of its own, by a planet alert line at
// start or by the settings entry, shows today's place and dates, never the
// design texts.
TEST_F(MamFormDisplayTest, AlmaShownWithoutItsRunIsFilled) {
  // Used for both ways of opening, so they are held to the same texts. The dates follow from the
  // fixed clock and the d.M.yyyy locale.
  const auto filled = [](const TAlmForm* alma) {
    EXPECT_TRUE(alma->isVisible());
    EXPECT_EQ(alma->lbToday->text(), "Today    15.3.2024  Friday");
    EXPECT_EQ(alma->lbTomorrow->text(), "Tomorrow    16.3.2024  Saturday");
    EXPECT_TRUE(alma->lbPosition->text().startsWith("Latitud: 60"));
    EXPECT_TRUE(alma->lbDif->text().startsWith("Time difference: "));
  };
  WriteBytes(data / "settings.ini",
             std::string(kSettings) + "[MamForm]\nPlanet=1\n[AlmForm]\nTrans=0-24\nAz=0-360\nHc=-90\n");
  CreateStartupForms();
  MamForm->FormShow();
  ASSERT_NE(AlmForm, nullptr);
  filled(AlmForm);
  EXPECT_TRUE(AlmForm->Memo1->toPlainText().contains("KUU    ohitus: "));
  DestroyStartupForms();

  // Written between destroying and creating the forms, so the second start has no planet alerts
  // and the window stays hidden until the settings entry shows it.
  WriteBytes(data / "settings.ini", kSettings);
  CreateStartupForms();
  MamForm->FormShow();
  ASSERT_FALSE(AlmForm->isVisible());
  MamForm->Settings1->trigger();
  filled(AlmForm);
  delete SetForm;
  DestroyStartupForms();
  // front() is not reached on an empty list, since the text after << is evaluated only when the
  // check fails.
  EXPECT_TRUE(notes.messages.empty()) << notes.messages.front();
}

TEST_F(MamFormDisplayTest, ToolEntriesOpenOneWindowEach) {
  CreateStartupForms();
  // Freed windows are made again, by the main window.
  delete Edi3Form;
  // Set to null after each delete, so that the menu entries see that there is no window and make
  // one.
  Edi3Form = nullptr;
  delete PlanetForm;
  PlanetForm = nullptr;
  delete PolavenForm;
  PolavenForm = nullptr;
  // An alert message is put on screen first, to show below that the entries take it away.
  MessForm->ShowAlertMessage(QString("Wake up"));
  ASSERT_TRUE(MessForm->isVisible());

  // Looks through all widgets, hidden ones included, so a second window that was made but not
  // shown is counted too. isWindow leaves out child widgets of the same name.
  auto count = [](const char* name) {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == name && w->isWindow()) ++n;
    return n;
  };
  // The second round must find the windows of the first; otherwise the counts below become 2.
  for (int i = 0; i < 2; ++i) {
    MamForm->Alarm1->trigger();
    MamForm->Polaven1->trigger();
    MamForm->CheckTime1->trigger();
    MamForm->Backup1->trigger();
    MamForm->Kolvex1->trigger();
    MamForm->Convert1->trigger();
  }
  EXPECT_FALSE(MessForm->isVisible());
  ASSERT_NE(Edi3Form, nullptr);
  EXPECT_TRUE(Edi3Form->isVisible());
  ASSERT_NE(PolavenForm, nullptr);
  EXPECT_TRUE(PolavenForm->isVisible());
  EXPECT_EQ(PolavenForm->parent(), MamForm);
  ASSERT_NE(PlanetForm, nullptr);
  EXPECT_FALSE(PlanetForm->isVisible());
  EXPECT_EQ(PlanetForm->parent(), MamForm);
  ASSERT_FALSE(TimeForm.isNull());
  EXPECT_TRUE(TimeForm->isVisible());
  // These are object names and are compared letter by letter, hence "Jupiterform" with a small f.
  for (const char* n : {"Edi3Form", "PolavenForm", "PlanetForm", "StarForm", "Jupiterform", "IdentifyForm",
                        "TimeForm", "MonvelForm", "ConvForm"})
    EXPECT_EQ(count(n), 1) << n;
  EXPECT_FALSE(PolavenForm->StarForm()->isVisible());
  ASSERT_NE(JupiterForm, nullptr);
  EXPECT_FALSE(JupiterForm->isVisible());
  ASSERT_NE(IdentifyForm, nullptr);
  EXPECT_FALSE(IdentifyForm->isVisible());
  ASSERT_NE(BckForm, nullptr);
  EXPECT_EQ(BckForm->parent(), MamForm);
  EXPECT_EQ(count("BckForm"), 1);
  ASSERT_NE(MonvelForm, nullptr);
  EXPECT_TRUE(MonvelForm->isVisible());
  EXPECT_EQ(MonvelForm->parent(), MamForm);
  ASSERT_NE(ConvForm, nullptr);
  EXPECT_TRUE(ConvForm->isVisible());
  EXPECT_EQ(ConvForm->parent(), MamForm);

  // The About box is modal; it is closed from inside its own loop.
  bool wasModal = false;
  for (int i = 0; i < 2; ++i) {
    // trigger() does not return while the modal box is open, so the check is queued beforehand and
    // runs inside the box's own loop. Rejecting the box there is what lets the test go on.
    QTimer::singleShot(0, [&] {
      wasModal = AboutBox && AboutBox->isVisible() && AboutBox->isModal() &&
                 QApplication::activeModalWidget() == AboutBox;
      if (AboutBox) AboutBox->reject();
    });
    MamForm->About1->trigger();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(AboutBox->isVisible());
  }
  // Closing the box only hides it, so the second opening has to use the same one.
  EXPECT_EQ(count("AboutBox"), 1);
  delete TimeForm.data();
  DestroyStartupForms();
}

// The windows on screen, menus aside.
QStringList VisibleWindows() {
  // topLevelWidgets promises no order, so the names are sorted before two lists are compared.
  QStringList names;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && !qobject_cast<QMenu*>(top)) names << top->objectName();
  names.sort();
  return names;
}

// Notes every menu that opens and closes it again, so that a menu running
// its own loop cannot hold a test up.
class MenuWatch : public QObject {
 public:
  // A filter on the application sees the events of all its widgets, so a menu need not be known
  // beforehand.
  MenuWatch() { qApp->installEventFilter(this); }
  ~MenuWatch() override { qApp->removeEventFilter(this); }
  QStringList shown;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* menu = qobject_cast<QMenu*>(o);
    if (menu && e->type() == QEvent::Show) {
      shown << menu->objectName();
      // The menu may be gone before the timer fires, and the guarded pointer is then null. The
      // closing waits for the timer so that it does not happen in the middle of the showing.
      QPointer<QMenu> m = menu;
      QTimer::singleShot(0, menu, [m] {
        if (m) m->close();
      });
    }
    // The event is passed on, so the watched menu behaves as it would without the watcher.
    return false;
  }
};

// The right button gives the popup menu wherever it is clicked in the main
// window, and nothing else; the controls' own actions belong to the left one.
TEST_F(MamFormDisplayTest, RightClickGivesThePopupMenuAlone) {
  WriteBytes(data / "Kaprol3.txt", "46461\t0900\t15.3.2024*\t1\tbird.wav\t\tMeeting\t\t\n");
  CreateStartupForms();
  MamForm->show();
  MamForm->resize(MamForm->width(), 205);  // compact: 205 and what the texts need
  // The real height is kept for comparison, because the texts may need more than the 205 asked
  // for.
  const int compact = MamForm->height();
  MamForm->ExpandedHeight = 600;
  const QString memo = "a line of the memo";
  MamForm->MemoT->setPlainText(memo);
  MamForm->MemoT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // as with scroll bars set on
  // The parts inside the memo and the date box are listed themselves, since a click goes to the
  // innermost widget under the mouse and that one could answer with a menu of its own.
  QWidget* const places[] = {MamForm->AMClock1, MamForm->Image1,  MamForm->lbWeekday,
                             MamForm->edUtc,    MamForm->lbHc,    MamForm->lbAz,
                             MamForm->Panel1,   MamForm->MemoT->viewport(),
                             MamForm->MemoT->verticalScrollBar(),
                             MamForm->DateTimePicker1->findChild<QLineEdit*>()};
  MenuWatch menus;
  for (QWidget* w : places) {
    ASSERT_NE(w, nullptr);
    // A widget without a name is reported under that of its parent.
    const QString name = w->objectName().isEmpty() ? w->parentWidget()->objectName() : w->objectName();
    const QStringList before = VisibleWindows();
    ClickOn(w, Qt::RightButton);
    // The whole list is compared, so a second menu, or the same one opened twice, fails as well.
    EXPECT_EQ(menus.shown.join(", ").toStdString(), "PopupMenu1") << name.toStdString();
    menus.shown.clear();
    MamForm->PopupMenu1->hide();
    // Lets the timer of MenuWatch run before the windows are compared.
    QApplication::processEvents();
    EXPECT_EQ(VisibleWindows().join(", ").toStdString(), before.join(", ").toStdString()) << name.toStdString();
    EXPECT_EQ(MamForm->height(), compact) << name.toStdString();
    EXPECT_EQ(MamForm->MemoT->toPlainText().toStdString(), memo.toStdString()) << name.toStdString();
  }
  // The clock was among the places clicked, and its own action would have made this window.
  EXPECT_TRUE(TimeForm.isNull());

  // The date box's arrow: the menu alone, no month that would stay after Escape.
  QDateEdit* date = MamForm->DateTimePicker1;
  // Four pixels in from the right edge, at half the height, lies on the arrow.
  const QPointF arrow(date->width() - 4, date->height() / 2);
  ClickOn(date, Qt::RightButton, arrow);
  EXPECT_EQ(menus.shown.join(", ").toStdString(), "PopupMenu1");
  menus.shown.clear();
  MamForm->PopupMenu1->hide();
  QApplication::processEvents();
  EXPECT_FALSE(MamForm->Calendar->isVisible());
  ClickOn(date, Qt::LeftButton, arrow);  // the left button opens the month
  EXPECT_TRUE(MamForm->Calendar->isVisible());
  // The month stands in a popup window of its own, which is hidden before the next clicks.
  MamForm->Calendar->window()->hide();

  // The left button runs them, without the menu.
  ClickOn(MamForm->Image1, Qt::LeftButton);
  // The click on the picture takes the window from its compact height to ExpandedHeight.
  EXPECT_EQ(MamForm->height(), 600);
  ClickOn(MamForm->lbWeekday, Qt::LeftButton);
  EXPECT_TRUE(CalForm->isVisible());
  ClickOn(MamForm->AMClock1, Qt::LeftButton);
  ASSERT_FALSE(TimeForm.isNull());
  EXPECT_TRUE(TimeForm->isVisible());
  EXPECT_TRUE(menus.shown.isEmpty());
  delete TimeForm.data();
  DestroyStartupForms();
}

TEST_F(MamFormDisplayTest, HelpOpensTheReadMeOrSaysWhy) {
  CreateStartupForms();
  std::vector<QUrl> opened;
  bool succeed = true;
  // Replaces the call to the desktop, so no program is started. Both variables are captured by
  // reference: the test reads what was opened and can change the answer later.
  MamForm->OpenDocument = [&](const QUrl& url) {
    opened.push_back(url);
    return succeed;
  };
  MamForm->Readme1->trigger();
  // A missing file must be noticed before anything is handed to the desktop.
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(MessForm->isVisible());
  EXPECT_NE(MessageText().indexOf("File not found: Readme.txt"), -1) << MessageText().toStdString();

  // Hidden again, so that the check after the next trigger shows whether a new message came.
  MessForm->hide();
  WriteBytes(prog / "Readme.txt", "read me\n");
  MamForm->Readme1->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString((prog / "Readme.txt").string())));
  EXPECT_FALSE(MessForm->isVisible());

  // No program for it: the message names the file.
  succeed = false;
  MamForm->Readme1->trigger();
  EXPECT_TRUE(MessForm->isVisible());
  const QString told = "No program was found to open " + QString::fromStdString((prog / "Readme.txt").string());
  EXPECT_NE(MessageText().indexOf(told), -1) << MessageText().toStdString();
  DestroyStartupForms();
}

TEST_F(MamFormDisplayTest, RivomatEntryAndRollForwardErrorsUseTheResultWindow) {
  // The result window's place was stored before the file utility was ever opened.
  platform::FileToolDir.clear();
  // XDG_DATA_HOME has to be set at this point, because a path cannot be made from a null pointer.
  fs::path tool = fs::path(std::getenv("XDG_DATA_HOME")) / "Tursoli" / "Rivomat";
  fs::create_directories(tool);
  // fMemo holds top, left, height and width in this order: 10,20,300,400 gives the position (20,
  // 10) and the size 400 by 300.
  WriteBytes(tool / "settings.ini", "[Form3]\nfMemo=10,20,300,400\n");
  // "abc" is no date, so the roll-forward has to report the line. The report goes to Form3 and not
  // to the notifier.
  WriteBytes(data / "Kaprol3.txt", "abc\n");
  CreateStartupForms();
  MamForm->RollForwardYearlyAlerts();
  ASSERT_NE(Form3, nullptr);
  EXPECT_TRUE(Form3->isVisible());
  EXPECT_EQ(Form3->Memo1->toPlainText(), "Error: sDT=abc abc");
  EXPECT_EQ(Form3->pos(), QPoint(20, 10));
  EXPECT_EQ(Form3->size(), QSize(400, 300));
  EXPECT_TRUE(notes.messages.empty());

  // Opening the file utility must take over the result window already there; a new one would have
  // lost the error text.
  MamForm->findChild<QAction*>("Rivomat1")->trigger();
  ASSERT_NE(MainForm, nullptr);
  EXPECT_TRUE(MainForm->isVisible());
  EXPECT_EQ(MainForm->windowTitle(), "Rivomat");
  EXPECT_NE(CopyForm, nullptr);
  EXPECT_EQ(Form3->Memo1->toPlainText(), "Error: sDT=abc abc");  // the same window
  DestroyStartupForms();
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_EQ(Form3, nullptr);
  // Process-wide, so it is emptied again and no later test inherits this folder.
  platform::FileToolDir.clear();
}
