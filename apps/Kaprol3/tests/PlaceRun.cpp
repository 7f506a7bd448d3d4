// One start of Kaprol3 for the window place test, on a display with a window
// manager: opens every window that keeps or has a designed place as a user
// does, from the menu and the windows' buttons, and writes where the window
// manager put each frame (read from the X server, not from Qt).
//
//   kaprol3_place_run open          every window opened, the program closed by its menu
//   kaprol3_place_run move <way>    every window opened and moved to a place of
//                                   its own, then gone by <way>:
//     own      each closed by its own close box, the main window's last
//     owner    the navigation window and the file utility closed by their
//              close boxes (their windows go with them), the rest by the menu
//     program  the menu's Close, every window still open
//     session  nothing: the test ends the session and kills the program
//
// Lines written: "place <window> <x> <y>" (the frame's top left corner),
// "ready" once every window is where it stays, "fault <text>".
// KAPROL_PLACE_SEED makes the places of "move" differ from run to run;
// KAPROL_PLACE_WM_PID, when given, is the window manager, held still while
// the windows open, so that it frames them late. KAPROL_PLACE_SHOT names a
// PNG file for a picture of the whole screen once the windows are placed.
#include <signal.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AlmForm.h"
#include "AlmanacForm.h"
#include "CalForm.h"
#include "CopyForm.h"
#include "Edi3Form.h"
#include "EdiForm.h"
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

void Fault(const std::string& text) { std::printf("fault %s\n", text.c_str()); }

// Handles events until done() holds; false when the fail-safe ran out first.
bool WaitUntil(const std::function<bool()>& done, int failSafeMs = 30000) {
  QElapsedTimer t;
  t.start();
  QTimer wake;  // the fail-safe's end is an event too
  wake.start(failSafeMs);
  while (!done()) {
    if (t.elapsed() > failSafeMs) return false;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

xcb_connection_t* X() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_atom_t Atom(const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(X(), xcb_intern_atom(X(), 0, std::strlen(name), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

// The window's frame as the X server has it: the window manager's frame
// around the client, or nothing while it has not framed the window.
struct XFrame {
  bool framed = false;
  QPoint at;
};

XFrame FrameOnScreen(const QWidget* w) {
  XFrame f;
  if (!w->windowHandle() || !w->isVisible()) return f;
  const xcb_window_t win = static_cast<xcb_window_t>(w->winId());
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(X(), xcb_query_tree(X(), win), nullptr);
  if (!tree) return f;
  const xcb_window_t root = tree->root, parent = tree->parent;
  std::free(tree);
  xcb_get_property_reply_t* p = xcb_get_property_reply(
      X(), xcb_get_property(X(), 0, win, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
  if (p && p->value_len == 4 && parent != root) {
    const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(p));
    xcb_translate_coordinates_reply_t* c =
        xcb_translate_coordinates_reply(X(), xcb_translate_coordinates(X(), win, root, 0, 0), nullptr);
    if (c) {
      f.framed = true;
      f.at = QPoint(c->dst_x - static_cast<int>(e[0]), c->dst_y - static_cast<int>(e[2]));
    }
    std::free(c);
  }
  std::free(p);
  return f;
}

// Until the window manager has framed the window and Qt has heard of it.
bool WaitFramed(const QWidget* w) {
  return WaitUntil([w] {
    const XFrame f = FrameOnScreen(w);
    return f.framed && w->windowHandle()->framePosition() == f.at;
  });
}

// Asks the window manager, as a user's drag does, to put the frame at `at`.
bool MoveByWindowManager(const QWidget* w, const QPoint& at) {
  QProcess::execute("wmctrl", {"-i", "-r", QString::number(w->winId()), "-e",
                               QString("1,%1,%2,-1,-1").arg(at.x()).arg(at.y())});
  return WaitUntil([&] { return FrameOnScreen(w).at == at && w->windowHandle()->framePosition() == at; });
}

// The window's close box: the window manager asks the window to close.
bool CloseBox(QWidget* w) {
  QPointer<QWidget> window(w);
  const QString id = QString::number(w->winId());
  QProcess::execute("wmctrl", {"-i", "-c", id});
  return WaitUntil([&] { return !window || !window->isVisible(); });
}

QAction* Entry(const char* name) { return MamForm->findChild<QAction*>(name); }

struct Shown {
  const char* name;
  std::function<QWidget*()> open;
  QPointer<QWidget> window = {};  // empty once freed (with its owner)
};

std::vector<Shown> Windows() {
  return {
      {"MamForm", [] { return MamForm; }},
      {"CalForm", [] { MamForm->lbWeekdayClick(); return static_cast<QWidget*>(CalForm); }},
      {"AlmForm", [] { Entry("Alma1")->trigger(); return AlmForm; }},
      {"EggForm", [] { Entry("EggClock1")->trigger(); return EggForm; }},
      {"TimeForm", [] { Entry("CheckTime1")->trigger(); return TimeForm.data(); }},
      {"Edi3Form", [] { Entry("Alarm1")->trigger(); return Edi3Form; }},
      {"EdiForm", [] { OpenEdiForm(Edi3Form); return static_cast<QWidget*>(EdiForm); }},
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
}

// The windows that their owner closes with it: the navigation window's and
// the file utility's result window.
bool OwnedByAnother(const std::string& name) {
  return name == "PlanetForm" || name == "StarForm" || name == "IdentifyForm" || name == "JupiterForm" ||
         name == "Form3";
}

// The designed places of the file utility's log and "Replace" windows.
void CheckDesignedPlaces() {
  MainForm->findChild<QCheckBox*>("cbAll")->setChecked(false);
  if (auto* replace = MainForm->findChild<QRadioButton*>("rbReplace")) replace->click();
  else Fault("no Replace String option");
  if (Form2 && Form2->isVisible() && WaitFramed(Form2)) {
    const QRect area = Form2->screen()->availableGeometry();
    // Beside the utility; where the utility fills the screen, at least off its buttons and edits.
    const QRect box = Form2->windowHandle()->frameGeometry(), utility = MainForm->windowHandle()->frameGeometry();
    const bool roomBeside = utility.left() - area.left() >= box.width() || area.right() - utility.right() >= box.width() ||
                            utility.top() - area.top() >= box.height() || area.bottom() - utility.bottom() >= box.height();
    auto text = [](const QRect& r) {
      return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
             std::to_string(r.height());
    };
    if (roomBeside && box.intersects(utility))
      Fault("Replace at " + text(box) + " covers the file utility at " + text(utility));
    for (QWidget* w : MainForm->findChildren<QWidget*>())
      if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)) &&
          box.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
        Fault("Replace covers " + w->objectName().toStdString());
    if (!area.contains(box)) Fault("Replace off the screen");
    Form2->close();
  } else {
    Fault("Replace did not open");
  }
  Form1 = new TForm1(MainForm);
  Form1->show();
  if (!WaitFramed(Form1)) Fault("Handled Folders and Files not framed");
  const QRect log = Form1->windowHandle()->frameGeometry();
  if (!Form1->screen()->availableGeometry().contains(log)) Fault("Handled Folders and Files off the screen");
  if (log.topLeft() != QPoint(392, 0)) Fault("Handled Folders and Files frame at " + std::to_string(log.x()) + "," + std::to_string(log.y()));
  Form1->close();
}

void Scenario(bool move, const std::string& way) {
  const pid_t wm = std::getenv("KAPROL_PLACE_WM_PID") ? std::atoi(std::getenv("KAPROL_PLACE_WM_PID")) : 0;
  const int seed = std::getenv("KAPROL_PLACE_SEED") ? std::atoi(std::getenv("KAPROL_PLACE_SEED")) : 0;
  // A window manager that takes its time: it frames the windows only once
  // they have all been opened (and placed) without it.
  if (wm > 0) ::kill(wm, SIGSTOP);
  StartMainWindow();
  std::vector<Shown> windows = Windows();
  for (Shown& s : windows) {
    s.window = s.open();
    if (!s.window || !s.window->isVisible()) Fault(std::string(s.name) + " did not open");
  }
  if (wm > 0) {
    WaitUntil([] { return false; }, 1000);  // the program runs on while the frames are late
    ::kill(wm, SIGCONT);
  }
  int i = 0;
  for (Shown& s : windows) {
    QWidget* w = s.window;
    if (!w || !w->isVisible()) continue;
    if (!WaitFramed(w)) Fault(std::string(s.name) + " not framed");
    if (move) {
      // A place of its own, away from where it opened, whole on the screen.
      const QRect area = w->screen()->availableGeometry();
      const QSize size = w->windowHandle()->frameGeometry().size();
      const int x = area.left() + (37 + 53 * i + 29 * seed) % std::max(1, area.width() - size.width());
      const int y = area.top() + (29 + 31 * i + 17 * seed) % std::max(1, area.height() - size.height());
      if (!MoveByWindowManager(w, QPoint(x, y))) Fault(std::string(s.name) + " not moved");
    }
    const XFrame f = FrameOnScreen(w);
    std::printf("place %s %d %d\n", s.name, f.at.x(), f.at.y());
    ++i;
  }
  if (!move) CheckDesignedPlaces();
  // A picture of the screen, frames and all, for a person to look at.
  if (const char* shot = std::getenv("KAPROL_PLACE_SHOT")) QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  std::printf("ready\n");
  std::fflush(stdout);

  if (way == "session") return;  // the test ends the session
  if (way == "own") {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      if (it->window && it->window->isVisible() && !CloseBox(it->window))
        Fault(std::string(it->name) + " stayed open");
    return;
  }
  if (way == "owner") {
    for (QWidget* owner : {static_cast<QWidget*>(PolavenForm), static_cast<QWidget*>(MainForm)})
      if (!CloseBox(owner)) Fault("an owner stayed open");
    for (const Shown& s : windows)
      if (OwnedByAnother(s.name) && s.window && s.window->isVisible()) Fault(std::string(s.name) + " stayed open");
  }
  Entry("Close1")->trigger();
}

}  // namespace

int main(int argc, char** argv) {
  const bool move = argc > 2 && std::string(argv[1]) == "move";
  const std::string way = move ? argv[2] : "program";
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  platform::SetProgramDir(std::getenv("KAPROL_PLACE_PROGRAM_DIR"));
  platform::ChooseFolders(platform::ProgramDir(), DataSubDir());
  QTimer::singleShot(0, [&] { Scenario(move, way); });
  const int rc = app.exec();
  std::fflush(stdout);
  DestroyStartupForms();
  return rc;
}
