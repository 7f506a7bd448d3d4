/*
 * Checks that the button beside a grid acts on the row the highlight has reached, be it by a key,
 * by typing or by another click. Windows() describes two windows as sets of functions, and the one
 * test crosses them with a table of moves: open, click a known row, move, note the name of the
 * highlighted row, press the button, compare. Each round opens the window anew, because pressing
 * the button can change what the next round would see.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <filesystem>
#include <functional>

#include "FreshFolders.h"
#include "Edi3Form.h"
#include "Folders.h"
#include "Locale.h"
#include "MamForm.h"
#include "Notifier.h"
#include "PlanetForm.h"
#include "PolavenForm.h"
#include "StarForm.h"
#include "StartupForms.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// The five texts differ and each follows a tab, so the deleted alert can be told by searching the
// file for a tab and its text.
const std::string kAlerts =
    "46097\t0800\tDaily\t1\tbird.wav\t\tWake\r\n"
    "46099\t0930\t18.3.2026*\t2\thorn.wav\t1000\tDentist\r\n"
    "46144\t0700\t2.5.2026\t1\tbird.wav\t\tBirthday Anna\t1970\tanna@example.org\r\n"
    "46200\t1200\tMonday\t1\tbird.wav\t\tLunch\r\n"
    "46201\t1300\tTuesday\t1\tbird.wav\t\tSwim\r\n";

// A window whose grid chooses what a button acts on.
struct GridWindow {
  const char* name;
  std::function<QTableWidget*()> open;  // shown, the grid filled
  int clickedRow;                       // the row clicked before the keys
  int typedColumn;                      // the column that typing searches
  std::function<void()> press;          // the button
  // What the button acted on: the text that names a row, as the grid shows it.
  std::function<QString()> actedOn;
  // Takes the grid's row, counted from 0. The alert editor reads its name through Cells, which is
  // one ahead: grid row 2 is Cells row 3.
  std::function<QString(int row)> rowName;
  // What the button says when the row holds nothing to act on.
  std::string emptyRowMessage;
};

// sendEvent delivers at once, so the grid has already moved when this returns and no event loop is
// needed.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

// Qt's letter key codes are those of the capitals, while the text keeps its case: "a" goes out as
// key 0x41 with text "a". The letters follow without a pause, so the grid's search joins them into
// one prefix.
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) Key(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The cell must hold an item. Scrolling comes first because visualItemRect is in viewport
// coordinates, and a row further down could lie outside the visible part. The viewport, not the
// grid, receives a table's mouse events.
void ClickRow(QTableWidget* grid, int row, int column) {
  grid->scrollToItem(grid->item(row, column));
  const QPointF at = grid->visualItemRect(grid->item(row, column)).center();
  const QPointF global = grid->viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &release);
}

class ListKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path prog = UseFreshFolders().prog;
    WriteBytes(prog / "Kaprol3.txt", kAlerts);
    CreateStartupForms();
    const fs::path seed = fs::path(KAPROL_SEED_DIR) / "Mstars.dat";
    fs::copy_file(seed, fs::path(platform::DataDir) / "Mstars.dat", fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    DestroyStartupForms();
    // No event loop runs between tests, so windows waiting for deleteLater are removed here,
    // before the next test makes its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::SetProgramDir("");
  }

  // The functions run after this method has returned, so the path is captured by copy; the forms
  // are looked up through their global pointers at each call.
  std::vector<GridWindow> Windows() {
    const fs::path alerts = fs::path(platform::DataDir) / "Kaprol3.txt";
    return {
        {"star list, Star Values",
         [] {
           // A text left by the previous move could otherwise pass for the result of this one.
           if (PlanetForm) PlanetForm->Label12->clear();
           PolavenForm->show();
           PolavenForm->Stars->click();
           return PolavenForm->StarForm()->StringGrid1;
         },
         17, 0, [] { PolavenForm->StarForm()->btnValues->click(); },
         [] { return PlanetForm ? PlanetForm->Label12->text() : QString(); },
         [](int row) { return PolavenForm->StarForm()->StringGrid1->item(row, 0)->text(); },
         "A star must be chosen"},
        {"alert editor, Delete",
         [alerts] {
           // The file is written back before the editor is opened again, which undoes the delete
           // of the previous move.
           Edi3Form->close();
           WriteBytes(alerts, kAlerts);
           MamForm->Alarm1->trigger();
           return Edi3Form->StringGrid1;
         },
         2, 6, [] { Edi3Form->btDelete->click(); },
         // The alert missing from the file after the delete.
         [alerts] {
           // Gives the first text that is gone, or an empty string when nothing was deleted, which
           // then fails against the expected name.
           const std::string now = ReadBytes(alerts);
           for (const char* m : {"Wake", "Dentist", "Birthday Anna", "Lunch", "Swim"})
             if (now.find(std::string("\t") + m) == std::string::npos) return QString(m);
           return QString();
         },
         [](int row) { return Edi3Form->Cells(6, row + 1); },
         ""},
    };
  }

  platform::FixedLocale locale{"d.M.yyyy"};
  platform::RecordingNotifier notes;
};

}  // namespace

// However the highlighted row was reached, the button acts on it as on a
// clicked one.
TEST_F(ListKeyboardTest, TheButtonActsOnTheRowReachedByKeyboard) {
  struct Move {
    const char* what;
    std::function<void(QTableWidget*, const GridWindow&)> keys;
  };
  // Home and End carry Ctrl because in a Qt table the plain keys move along the row and would
  // leave the row number as it was.
  const Move moves[] = {
      {"Up", [](QTableWidget* g, const GridWindow&) { Key(g, Qt::Key_Up); }},
      {"Down", [](QTableWidget* g, const GridWindow&) { Key(g, Qt::Key_Down); }},
      {"Page Up", [](QTableWidget* g, const GridWindow&) { Key(g, Qt::Key_PageUp); }},
      {"Page Down", [](QTableWidget* g, const GridWindow&) { Key(g, Qt::Key_PageDown); }},
      {"Home", [](QTableWidget* g, const GridWindow&) { Key(g, Qt::Key_Home, Qt::ControlModifier); }},
      {"End", [](QTableWidget* g, const GridWindow&) { Key(g, Qt::Key_End, Qt::ControlModifier); }},
      {"typing", [](QTableWidget* g, const GridWindow& w) {
         // The first letters of the row after the clicked one.
         Type(g, w.rowName(w.clickedRow + 1).left(3));
       }},
      {"a click on another row", [](QTableWidget* g, const GridWindow& w) {
         ClickRow(g, w.clickedRow - 1, w.typedColumn);
       }},
  };
  for (const GridWindow& w : Windows()) {
    for (const Move& m : moves) {
      SCOPED_TRACE(std::string(w.name) + ", " + m.what);
      QTableWidget* grid = w.open();
      ASSERT_GT(grid->rowCount(), w.clickedRow + 1);
      ClickRow(grid, w.clickedRow, w.typedColumn);
      ASSERT_EQ(grid->currentRow(), w.clickedRow);
      const QString clicked = w.rowName(w.clickedRow);
      m.keys(grid, w);
      const int highlighted = grid->currentRow();
      ASSERT_GE(highlighted, 0);
      // A move that stayed on the clicked row, or reached one of the same name, would prove
      // nothing about which row the button took.
      ASSERT_NE(highlighted, w.clickedRow);
      ASSERT_TRUE(grid->selectionModel()->rowIntersectsSelection(highlighted, {}));
      // Read before the button is pressed, since after a delete the same row number can name
      // another alert.
      const QString expected = w.rowName(highlighted);
      ASSERT_NE(expected, clicked);
      // An empty name is accepted only for a window that has a message for it; the alert editor
      // has none, so there it is a failure.
      if (expected.isEmpty()) {
        ASSERT_FALSE(w.emptyRowMessage.empty());
      }
      w.press();
      if (expected.isEmpty()) {
        // The star file's last record holds no star.
        EXPECT_EQ(notes.messages, std::vector<std::string>{w.emptyRowMessage});
      } else {
        EXPECT_EQ(w.actedOn(), expected);
        EXPECT_TRUE(notes.messages.empty());
      }
      notes.messages.clear();
    }
  }
}
