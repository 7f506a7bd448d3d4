// One start of Kaprol3 for the window place test, on a display with a window
// manager: opens every window that keeps or has a designed place as a user
// does, from the menu and the windows' buttons, and writes where each frame
// lies. With "move" it first moves each window to a place of its own; then
// it closes them all, which stores the places, and the program ends.
//
// Lines written: "place <window> <x> <y>" (the frame's top left corner) and
// "fault <text>" for a designed place that is wrong.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QCheckBox>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AlmForm.h"
#include "AlmanacForm.h"
#include "CopyForm.h"
#include "Edi3Form.h"
#include "EggForm.h"
#include "Folders.h"
#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "IdentifyForm.h"
#include "JupiterForm.h"
#include "MainForm.h"
#include "MamForm.h"
#include "MonvelForm.h"
#include "PlanetForm.h"
#include "PolavenForm.h"
#include "StarForm.h"
#include "StartupForms.h"
#include "TimeForm.h"
#include "VantorForm.h"

namespace {

void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

// Until the window manager has framed the window and it stands still.
void WaitFramed(QWidget* w) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000 && w->frameGeometry() == w->geometry()) Settle(20);
  QRect last;
  for (int still = 0; still < 8 && t.elapsed() < 8000;) {
    Settle(40);
    still = w->frameGeometry() == last ? still + 1 : 0;
    last = w->frameGeometry();
  }
}

void Fault(const std::string& text) { std::printf("fault %s\n", text.c_str()); }

QAction* Entry(const char* name) { return MamForm->findChild<QAction*>(name); }

struct Shown {
  const char* name;
  std::function<QWidget*()> open;
};

}  // namespace

int main(int argc, char** argv) {
  const bool move = argc > 1 && std::string(argv[1]) == "move";
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  platform::SetProgramDir(std::getenv("KAPROL_PLACE_PROGRAM_DIR"));
  platform::ChooseFolders(platform::ProgramDir(), DataSubDir());
  StartMainWindow();
  QWidget* main = MamForm;
  WaitFramed(main);

  const std::vector<Shown> windows = {
      {"MamForm", [] { return MamForm; }},
      {"AlmForm", [] { Entry("Alma1")->trigger(); return AlmForm; }},
      {"EggForm", [] { Entry("EggClock1")->trigger(); return EggForm; }},
      {"TimeForm", [] { Entry("CheckTime1")->trigger(); return TimeForm.data(); }},
      {"Edi3Form", [] { Entry("Alarm1")->trigger(); return Edi3Form; }},
      {"MonvelForm", [] { Entry("Kolvex1")->trigger(); return MonvelForm; }},
      {"VantorForm", [] { Entry("Sprunta3")->trigger(); return VantorForm; }},
      {"MainForm", [] { Entry("Rivomat1")->trigger(); return MainForm; }},
      {"Form3", [] { Form3->show(); return static_cast<QWidget*>(Form3); }},
      {"CopyForm", [] { CopyForm->show(); return static_cast<QWidget*>(CopyForm); }},
      {"PolavenForm", [] { Entry("Polaven1")->trigger(); return PolavenForm; }},
      {"PlanetForm", [] { PolavenForm->Sun->click(); return PlanetForm; }},
      {"StarForm", [] { PolavenForm->Stars->click(); return PolavenForm->StarForm(); }},
      {"IdentifyForm", [] { PolavenForm->Identify->click(); return IdentifyForm; }},
      {"JupiterForm",
       [] {
         PolavenForm->Jupiter->click();
         PlanetForm->btnSatellitClick();
         return JupiterForm;
       }},
      {"AlmanacForm", [] { PolavenForm->Almanac->click(); return AlmanacForm; }},
  };
  std::vector<QWidget*> opened;
  int i = 0;
  for (const Shown& s : windows) {
    QWidget* w = s.open();
    if (!w || !w->isVisible()) {
      Fault(std::string(s.name) + " did not open");
      continue;
    }
    WaitFramed(w);
    if (move) {
      // A place of its own, away from where it opened, still whole on the screen.
      const QRect area = w->screen()->availableGeometry();
      const QSize size = w->frameGeometry().size();
      const int x = area.left() + (37 + 53 * i) % std::max(1, area.width() - size.width());
      const int y = area.top() + (29 + 31 * i) % std::max(1, area.height() - size.height());
      w->move(x, y);
      WaitFramed(w);
    }
    const QPoint at = w->frameGeometry().topLeft();
    std::printf("place %s %d %d\n", s.name, at.x(), at.y());
    opened.push_back(w);
    ++i;
  }

  // The designed places of the file utility's log and "Replace" windows.
  MainForm->findChild<QCheckBox*>("cbAll")->setChecked(false);
  if (auto* replace = MainForm->findChild<QRadioButton*>("rbReplace")) replace->click();
  else Fault("no Replace String option");
  if (Form2 && Form2->isVisible()) {
    WaitFramed(Form2);
    const QRect area = Form2->screen()->availableGeometry();
    // Beside the utility; where the utility fills the screen, at least off its buttons and edits.
    const QRect box = Form2->frameGeometry(), utility = MainForm->frameGeometry();
    const bool roomBeside = utility.left() - area.left() >= box.width() || area.right() - utility.right() >= box.width() ||
                            utility.top() - area.top() >= box.height() || area.bottom() - utility.bottom() >= box.height();
    if (roomBeside && box.intersects(utility)) Fault("Replace covers the file utility");
    for (QWidget* w : MainForm->findChildren<QWidget*>())
      if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)) &&
          box.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
        Fault("Replace covers " + w->objectName().toStdString());
    if (!Form2->screen()->availableGeometry().contains(Form2->frameGeometry())) Fault("Replace off the screen");
  } else {
    Fault("Replace did not open");
  }
  Form1 = new TForm1(MainForm);
  Form1->show();
  WaitFramed(Form1);
  const QRect log = Form1->frameGeometry();
  if (!Form1->screen()->availableGeometry().contains(log)) Fault("Handled Folders and Files off the screen");
  if (log.topLeft() != QPoint(392, 0)) Fault("Handled Folders and Files frame at " + std::to_string(log.x()) + "," + std::to_string(log.y()));

  // Closed as a user does, the navigation tool's own windows before it, the main window last.
  for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
    if (*it == MamForm) continue;
    (*it)->close();
    Settle(30);
  }
  MamForm->close();
  Settle(100);
  std::fflush(stdout);
  DestroyStartupForms();
  return 0;
}
