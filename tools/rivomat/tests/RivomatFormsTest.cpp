/*
 * Drives the real windows of a file utility and checks what a user would see and what is left on
 * disk. The shared fixture points the program folder, data folder and working folder at temporary
 * directories and records notices, messages and questions instead of showing them. A typical test
 * writes files into the working folder, opens the windows, points the main window there, picks an
 * option by its radio button and clicks OK. Results are then read from the Form3 memo, the Form1
 * log, the recorded texts and the files themselves. The windows are held in global pointers, so
 * the fixture deletes them after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "Clock.h"
#include "CopyForm.h"
#include "Folders.h"
#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "IniFile.h"
#include "Locale.h"
#include "MainForm.h"
#include "Notifier.h"
#include "RivomatPrint.h"
#include "TempHome.h"

using namespace rivomat;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Every file below root with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  // Keys are paths relative to root, so two snapshots compare equal whatever order the directory
  // iterator used. A folder gets the value "<dir>", so adding or removing an empty folder also
  // shows as a difference.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    out[fs::relative(e.path(), root).string()] = e.is_regular_file() ? ReadBytes(e.path()) : "<dir>";
  return out;
}

// sendEvent delivers straight to the widget and returns when it has been handled, so a check right
// after Key sees the full effect without running the message loop.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(w, &release);
}

// Holds the temporary folders and recorders of one test. GoogleTest builds a new fixture object
// per test, so notices and box start empty each time.
class RivomatForms : public ::testing::Test {
 protected:
  // The folders and the notice handler are in place before a test can call Open, because the main
  // window takes its first folder and its stored settings while it is being created.
  void SetUp() override {
    prog = MakeTempDir("prog");
    platform::SetProgramDir(prog.string());
    xdg = MakeTempDir("xdg");
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    platform::FileToolDir.clear();
    // The handler keeps a pointer to this fixture, so TearDown has to remove it before the object
    // goes away.
    SetNoticeHandler([this](const std::string& t) { notices.push_back(t); });
    work = MakeTempDir("work");
  }
  void TearDown() override {
    // The main window goes first, while the windows it works with still exist. Deleting a null
    // pointer does nothing, so a window that was not made, such as Form1 without a subfolder run,
    // needs no check.
    delete MainForm;
    delete Form2;
    delete Form3;
    delete CopyForm;
    delete Form1;
    SetNoticeHandler(nullptr);
    SetPrintDialog(nullptr);
    platform::SetProgramDir("");
    platform::FileToolDir.clear();
  }
  TMainForm* Open() {
    // Form2 exists before the main window is constructed. CopyForm and Form3 are not made here,
    // yet the first test expects both to exist once Open has returned.
    Form2 = new TForm2();
    MainForm = new TMainForm();
    MainForm->show();
    return MainForm;
  }
  // The place under the redirected XDG_DATA_HOME where the first test expects the tool to make its
  // folder and keep settings.ini.
  fs::path ToolDir() const { return xdg / "Tursoli" / "Rivomat"; }

  fs::path prog, xdg, work;
  // Texts passed to the notice handler, such as "Task performed", in the order they came. Messages
  // and yes/no questions are recorded in box instead, and box.reply is the answer given to a
  // question.
  std::vector<std::string> notices;
  platform::RecordingNotifier box;
};

TEST_F(RivomatForms, FirstCreationShowsProgramFolderAndEveryFile) {
  // Written before Open, since the list is expected to be filled at creation without a call to
  // SetFolder.
  WriteBytes(prog / "a.txt", "1");
  WriteBytes(prog / "b.ini", "22");
  TMainForm* f = Open();
  EXPECT_TRUE(fs::is_directory(ToolDir()));
  EXPECT_EQ(f->Folder().toStdString() + "/", prog.string() + "/");
  EXPECT_EQ(f->cbxLbls->currentText(), "*.*");
  EXPECT_EQ(f->cbxLbls->count(), 16);
  EXPECT_EQ(f->FileList->count(), 2);
  // The two files hold 1 + 2 = 3 bytes, which the label gives as 0 KB.
  EXPECT_EQ(f->lbFiles->text(), "2 files  (0 KB)");
  EXPECT_TRUE(f->findChild<QRadioButton*>("rbFind")->isChecked());
  EXPECT_NE(CopyForm, nullptr);
  EXPECT_NE(Form3, nullptr);

  // Closing stores the place and the folder; a stored place moves the window only.
  const QSize designed = f->size();
  f->SetFolder(QString::fromStdString(work.string()));
  // Closing is what writes settings.ini, so the file is read only after this call.
  f->close();
  platform::IniFile ini(ToolDir() / "settings.ini");
  EXPECT_EQ(ini.ReadString("MainForm", "Directory", ""), work.string());
  EXPECT_EQ(ini.ReadString("MainForm", "Lbls", ""), "*.*");
  EXPECT_FALSE(ini.ReadString("MainForm", "Drive", "").empty());
  // The first number is the top and the second the left edge: 100,200 must put the window at x
  // 200, y 100. The last two, 300 and 400, must not change its size.
  ini.WriteString("MainForm", "fFiles", "100,200,300,400");
  // A different drive value must not matter: the folder is still expected to come back from
  // "Directory".
  ini.WriteString("MainForm", "Drive", "C");
  delete MainForm;
  TMainForm* again = new TMainForm();
  // Stored in the global pointer so that TearDown deletes the second window too.
  MainForm = again;
  EXPECT_EQ(again->pos(), QPoint(200, 100));
  EXPECT_EQ(again->size(), designed);
  EXPECT_GE(designed.width(), 391);  // the designed size, or more where the texts need it
  EXPECT_GE(designed.height(), 627);
  EXPECT_EQ(again->Folder().toStdString(), work.string());
}

TEST_F(RivomatForms, OptionsShowHideAndClear) {
  TMainForm* f = Open();
  // What must be visible after one option is chosen. replaceCase counts only where replace is
  // true, and a null caption means the label text is not checked because the label is hidden.
  struct Row {
    Option o;
    bool search, date, replace, replaceCase, copy;
    int result;  // -1 unchanged, 0 hidden, 1 shown
    const char* caption;
  };
  const Row rows[] = {
      {Option::Find, true, false, false, false, false, -1, "Search String"},
      {Option::FindFnams, true, false, false, false, false, -1, "Search String"},
      {Option::Replace, false, false, true, true, false, 0, nullptr},
      {Option::RepFilStr, false, false, true, false, false, 0, nullptr},
      {Option::Lower, false, false, false, false, false, 0, nullptr},
      {Option::FirstUp, false, false, false, false, false, 0, nullptr},
      {Option::ModDte, false, true, false, false, false, 1, nullptr},
      {Option::Copy, false, false, false, false, true, 0, nullptr},
      {Option::Delete, false, false, false, false, false, 0, nullptr},
      {Option::Lines, true, false, false, false, false, -1, "Line Number"},
      {Option::Numbers, true, false, false, false, false, -1, "Search String"},
  };
  // All rows run on the same windows, so each one also checks that the option before it left
  // nothing showing. RepFilStr leaves Form2 open, for example, and the Lower row after it expects
  // it hidden.
  for (const Row& r : rows) {
    SCOPED_TRACE(InfoOf(r.o).caption);
    // Form3 is shown with text in it before each click, so that both hiding it and emptying it can
    // be noticed.
    Form3->show();
    Form3->Memo1->setPlainText("old");
    f->cbAll->setChecked(true);
    // Cleared after the subfolder box is ticked, so that only messages caused by the click below
    // are compared.
    box.messages.clear();
    f->findChild<QRadioButton*>(InfoOf(r.o).button)->click();
    EXPECT_EQ(f->SelectedOption(), r.o);
    EXPECT_EQ(f->edString->isVisible(), r.search);
    EXPECT_EQ(f->lbSearchStr->isVisible(), r.search);
    if (r.caption) {
      EXPECT_EQ(f->lbSearchStr->text(), r.caption);
    }
    EXPECT_EQ(f->DTPicker1->isVisible(), r.date);
    EXPECT_EQ(f->lbDate->isVisible(), r.date);
    EXPECT_EQ(Form2->isVisible(), r.replace);
    if (r.replace) {
      EXPECT_EQ(Form2->cbCase->isVisible(), r.replaceCase);
    }
    EXPECT_EQ(CopyForm->isVisible(), r.copy);
    // Form3 was visible before the click, so "unchanged" and "shown" both mean visible here, and
    // only 0 expects it hidden.
    EXPECT_EQ(Form3->isVisible(), r.result != 0);
    EXPECT_EQ(Form3->Memo1->toPlainText().isEmpty(), r.o == Option::ModDte);
    // These four options work without subfolders: choosing one while the box is ticked must untick
    // it, give one message and bring btAll back.
    bool refuses = r.o == Option::Copy || r.o == Option::Delete || r.o == Option::Lines ||
                   r.o == Option::Numbers;
    EXPECT_EQ(f->cbAll->isChecked(), !refuses);
    EXPECT_EQ(box.messages, refuses ? std::vector<std::string>{"No subfolders"}
                                    : std::vector<std::string>{});
    if (refuses) {
      EXPECT_TRUE(f->btAll->isVisible());
    }
  }
  // "Print Names of Files" empties the search edit and prints at once (cancelled here).
  int dialogs = 0;
  // Returning false stands for Cancel in the print dialog. The counter shows that the click alone
  // asked for printing, without OK.
  SetPrintDialog([&](QPrinter&, QWidget*) { ++dialogs; return false; });
  f->edString->setText("x");
  f->findChild<QRadioButton*>("rbPrint")->click();
  EXPECT_TRUE(f->edString->text().isEmpty());
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(f->cbAll->isChecked());
}

// The always-on-top Replace box opens beside the utility, whole on the
// screen, wherever the utility stands: it never covers OK or Cancel.
TEST_F(RivomatForms, ReplaceBoxOpensBesideTheWindow) {
  TMainForm* f = Open();
  const QRect area = f->screen()->availableGeometry();
  // Top left, top right and upper middle of the screen. QRect::right() is one less than left plus
  // width, hence the + 1: on a screen 1920 wide starting at 0, a frame 400 wide goes to 1919 + 1 -
  // 400 = 1520 and ends exactly at the edge.
  const QPoint places[] = {area.topLeft(), {area.right() + 1 - f->frameGeometry().width(), area.top()},
                           {area.center().x() - f->width() / 2, area.top() + 40}};
  for (const QPoint& at : places) {
    SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
    // Hiding the box and going back to Find makes the next click on Replace a new opening, which
    // has to look at where the window stands now.
    Form2->hide();
    f->findChild<QRadioButton*>(InfoOf(Option::Find).button)->click();
    f->move(at);
    f->findChild<QRadioButton*>(InfoOf(Option::Replace).button)->click();
    ASSERT_TRUE(Form2->isVisible());
    // Frame rectangles are compared, not client areas, so title bars and borders may not overlap
    // either.
    EXPECT_FALSE(Form2->frameGeometry().intersects(f->frameGeometry()));
    EXPECT_TRUE(area.contains(Form2->frameGeometry()));
  }
}

TEST_F(RivomatForms, SubfolderSwitchRefusedForCopy) {
  TMainForm* f = Open();
  f->findChild<QRadioButton*>("rbFind")->click();
  // click() toggles the box as a user would. btAll is hidden while subfolders are on and returns
  // when they are switched off.
  f->cbAll->click();
  EXPECT_TRUE(f->cbAll->isChecked());
  EXPECT_FALSE(f->btAll->isVisible());
  f->cbAll->click();
  EXPECT_TRUE(f->btAll->isVisible());
  f->findChild<QRadioButton*>("rbCopy")->click();
  // The box was already off when Copy was chosen, so the single message expected below comes from
  // this click.
  f->cbAll->click();
  EXPECT_FALSE(f->cbAll->isChecked());
  EXPECT_TRUE(f->btAll->isVisible());
  EXPECT_EQ(box.messages, (std::vector<std::string>{"No subfolders"}));
}

TEST_F(RivomatForms, LineByNumberNeedsAWholeNumber) {
  WriteBytes(work / "a.txt", "one\ntwo\n");
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  f->findChild<QRadioButton*>("rbLines")->click();
  Form3->Memo1->setPlainText("old");
  // "12a" starts with digits but is not a whole number. The result window still opens and is
  // emptied, but no "Task performed" notice may follow.
  f->edString->setText("12a");
  f->btOk->click();
  EXPECT_TRUE(Form3->isVisible());
  EXPECT_TRUE(Form3->Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(notices.empty());
  f->edString->setText("2");
  f->btOk->click();
  // Lines count from 1, and the number is put before the text of the line.
  EXPECT_EQ(Form3->Memo1->toPlainText(), "2: two");
  EXPECT_EQ(notices, (std::vector<std::string>{"Task performed"}));
}

TEST_F(RivomatForms, NoToTheQuestionChangesNothing) {
  WriteBytes(work / "ABC.TXT", "x");
  WriteBytes(work / "doc.txt", "y");
  fs::create_directory(work / "Sub");
  WriteBytes(work / "Sub" / "FILE.TXT", "z");
  // Taken before the windows open, so a change made at any later point shows up, not just one made
  // by OK.
  auto before = Tree(work);
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  // Every question from here on is answered No.
  box.reply = false;
  for (const char* b : {"rbLower", "rbFirstUp", "rbRepFilStr", "rbDelete"}) {
    f->findChild<QRadioButton*>(b)->click();
    // Set again for each option. The old string "A" occurs in ABC.TXT, so a string replacement in
    // file names would have something to change.
    Form2->edOldStr->setText("A");
    Form2->edNewStr->setText("Q");
    for (bool all : {false, true}) {
      // Delete refuses subfolders, so it runs twice on the list alone, while the other three run
      // once without and once with subfolders.
      f->cbAll->setChecked(all && std::string(b) != "rbDelete");
      f->btOk->click();
      EXPECT_EQ(Tree(work), before) << b;
    }
  }
  // Four options with two runs each make 8 questions. A smaller count would mean that a run ended
  // before asking, and the unchanged tree would then prove nothing.
  EXPECT_EQ(box.questions.size(), 8u);
  EXPECT_TRUE(notices.empty());
}

TEST_F(RivomatForms, KeyboardSelectionChoosesTheFilesToDelete) {
  for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt"}) WriteBytes(work / n, n);
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  ASSERT_EQ(f->FileList->count(), 4);
  f->findChild<QRadioButton*>("rbDelete")->click();
  f->FileList->setFocus();
  Key(f->FileList, Qt::Key_Down);   // onto a.txt
  Key(f->FileList, Qt::Key_Down);   // onto b.txt
  // Shift extends the selection from b.txt to c.txt, so two files are selected.
  Key(f->FileList, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(f->FileList->selectedItems().size(), 2);
  // Selecting files empties the label edit, and Mask() then falls back to "*.*". The selection,
  // not the mask, must decide what is deleted, or all four files would go.
  EXPECT_TRUE(f->cbxLbls->currentText().isEmpty());
  EXPECT_EQ(f->Mask(), "*.*");
  f->btOk->click();
  EXPECT_TRUE(fs::exists(work / "a.txt"));
  EXPECT_TRUE(fs::exists(work / "d.txt"));
  // The two booleans add up to 0 only when both files are gone.
  EXPECT_EQ(fs::exists(work / "b.txt") + fs::exists(work / "c.txt"), 0);
  EXPECT_EQ(f->FileList->count(), 2);
  EXPECT_EQ(notices, (std::vector<std::string>{"Task performed"}));

  // Select all keeps the label text; a label takes files whatever the selection.
  f->cbxLbls->setEditText("*.txt");
  // Unlike a selection made by keyboard, this one must leave the typed label alone.
  f->SelectAll();
  EXPECT_EQ(f->cbxLbls->currentText(), "*.txt");
  EXPECT_EQ(f->FileList->selectedItems().size(), 2);
}

TEST_F(RivomatForms, EnterInAnEditNeitherClosesNorRuns) {
  WriteBytes(work / "a.txt", "needle");
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  f->edString->setText("needle");
  // In a Qt dialog, Enter in an edit presses the default button or an autoDefault one. With both
  // properties off on each button, Enter has nothing to press.
  for (QPushButton* b : f->findChildren<QPushButton*>()) {
    EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
  }
  Form3->Memo1->setPlainText("old");
  f->findChild<QRadioButton*>("rbModDte")->click();  // empties the result window
  f->findChild<QRadioButton*>("rbFind")->click();
  Form2->show();
  // Form2 has to be visible too, as two of these edits belong to it.
  QWidget* edits[] = {f->edString, f->cbxLbls->lineEdit(), f->DTPicker1, Form2->edOldStr, Form2->edNewStr};
  for (QWidget* edit : edits) {
    // Key_Return is the main key and Key_Enter the one on the keypad; Qt reports them as different
    // keys.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
      edit->setFocus();
      Key(edit, key);
      EXPECT_TRUE(f->isVisible()) << edit->objectName().toStdString();
      EXPECT_TRUE(Form2->isVisible()) << edit->objectName().toStdString();
    }
  }
  // a.txt contains the searched word, so a run started by Enter would have left a hit in the memo
  // and a notice.
  EXPECT_FALSE(f->Running());
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(Form3->Memo1->toPlainText(), "");  // emptied by the "Modified after Date" button only
}

TEST_F(RivomatForms, OkDuringARunStartsNothing) {
  WriteBytes(work / "a.txt", "needle");
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  f->edString->setText("needle");
  // Sets the running flag by hand, which puts the window in the middle of a run without needing a
  // long one. OK must then leave even the result window closed.
  f->State().running = true;
  f->btOk->click();
  EXPECT_FALSE(Form3->isVisible());
  EXPECT_TRUE(notices.empty());
  f->State().running = false;
  // The same click with the flag cleared does find the line, which shows that the flag alone held
  // back the first one.
  f->btOk->click();
  EXPECT_EQ(Form3->Memo1->toPlainText(), "needle  (a.txt)\n1 lines found");
}

// The user types the word in capitals; files in UTF-8, in Windows-1252 and
// in both, line by line, are searched, and each hit line is listed as read.
TEST_F(RivomatForms, FindInFilesReadsHitLinesInEitherEncoding) {
  // The same text twice, first in UTF-8 and then in Windows-1252, so the encoding has to be
  // decided for each line and not once for the file.
  WriteBytes(work / "m.txt", "Hyv\xC3\xA4\xC3\xA4 p\xC3\xA4iv\xC3\xA4\xC3\xA4\r\nHyv\xE4\xE4 p\xE4iv\xE4\xE4\r\n");
  // Plain a instead of ä must not match: letters are compared without regard to case, but not to
  // their dots.
  WriteBytes(work / "n.txt", "paivaa\r\n");
  WriteBytes(work / "s.txt", "P\xC3\x84I\r\nV\xC3\x84\xC3\x84\r\n");  // across a line end: not found
  // The tab inside the word is dropped when the line is read, so the word matches and is listed
  // without a gap.
  WriteBytes(work / "t.txt", "P\xC4I\tV\xC4\xC4 ok");
  WriteBytes(work / "u.txt", "x\nGood day: P\xC3\x84IV\xC3\x84\xC3\x84\n");
  WriteBytes(work / "w.txt", "\xE5\xE4\xF6 p\xE4iv\xE4\xE4\r\n");
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  f->findChild<QRadioButton*>("rbFind")->click();
  f->edString->setText(QString::fromUtf8("P\xC3\x84IV\xC3\x84\xC3\x84"));
  f->btOk->click();
  // Two hits from m.txt and one each from t.txt, u.txt and w.txt make 5; n.txt and s.txt add none.
  // The Windows-1252 lines are listed as proper Unicode text.
  EXPECT_EQ(Form3->Memo1->toPlainText().toStdString(),
            "Hyv\xC3\xA4\xC3\xA4 p\xC3\xA4iv\xC3\xA4\xC3\xA4  (m.txt)\n"
            "Hyv\xC3\xA4\xC3\xA4 p\xC3\xA4iv\xC3\xA4\xC3\xA4  (m.txt)\n"
            "P\xC3\x84IV\xC3\x84\xC3\x84 ok  (t.txt)\n"
            "Good day: P\xC3\x84IV\xC3\x84\xC3\x84  (u.txt)\n"
            "\xC3\xA5\xC3\xA4\xC3\xB6 p\xC3\xA4iv\xC3\xA4\xC3\xA4  (w.txt)\n"
            "5 lines found");
}

TEST_F(RivomatForms, SubfolderRunLogsAndCancelStops) {
  fs::create_directories(work / "s1");
  fs::create_directories(work / "s2");
  WriteBytes(work / "top.txt", "x");
  WriteBytes(work / "s1" / "one.txt", "x");
  WriteBytes(work / "s2" / "two.txt", "x");
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  f->findChild<QRadioButton*>("rbFindFnams")->click();
  // The letter o occurs in top.txt, one.txt and two.txt, so all three names are hits.
  f->edString->setText("o");
  f->cbAll->click();
  // A second OK while the walk lets the message loop run starts nothing.
  QTimer::singleShot(0, f->btOk, &QPushButton::click);
  // click() returns only when the walk is over. The queued second click can get in earlier only
  // because the walk itself processes events.
  f->btOk->click();
  QApplication::processEvents();
  ASSERT_NE(Form1, nullptr);
  EXPECT_TRUE(Form1->isVisible());
  // In the log a file is indented by two spaces and a folder marked with an asterisk. A second run
  // would have changed this text.
  EXPECT_EQ(Form1->Memo1->toPlainText(), "  top.txt\n*s1\n  one.txt\n*s2\n  two.txt");
  EXPECT_EQ(Form3->Memo1->toPlainText(), "top.txt\none.txt\ntwo.txt\n3 files found");
  // Cancel pressed while the walk lets the message loop run.
  QTimer::singleShot(0, f->btCancel, &QPushButton::click);
  f->btOk->click();
  // The log starts afresh with each run, and Cancel takes effect right after the first file,
  // before s1 is entered.
  EXPECT_EQ(Form1->Memo1->toPlainText(), "  top.txt");
}

TEST_F(RivomatForms, LongSubfolderRunListsEveryLineAndRunsTheLoopAbout20TimesASecond) {
  // 20 folders of 100 files give 2000 files. Every tenth file has the word, so there are 10 hits
  // per folder and 200 in all.
  for (int d = 0; d < 20; ++d) {
    fs::create_directories(work / ("folder" + std::to_string(d)));
    for (int f = 0; f < 100; ++f)
      WriteBytes(work / ("folder" + std::to_string(d)) / ("f" + std::to_string(f) + ".txt"),
                 f % 10 == 0 ? "a Needle here\r\n" : "hay\r\n");
  }
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  f->edString->setText("needle");
  f->cbAll->click();
  int loopRuns = 0;  // a zero timer fires once per run of the message loop
  QTimer loop;
  loop.setInterval(0);
  QObject::connect(&loop, &QTimer::timeout, [&] { ++loopRuns; });
  loop.start();
  {
    // Stays in force only inside this block, so the clock is back to normal once the run is over.
    platform::SteppingClock slow(std::chrono::milliseconds(1));  // each file about 1 ms
    f->btOk->click();
  }
  loop.stop();
  EXPECT_GT(loopRuns, 0);
  // About 40 at 50 ms a run over 2 s of files; a loaded machine adds a few more.
  EXPECT_LE(loopRuns, 2020 / 20);  // not once per file
  // 2000 file lines and 20 folder lines.
  ASSERT_EQ(Form1->Memo1->blockCount(), 2020);
  // Blocks count from 0, so 2019 is the last line. In text order f99.txt comes after all other
  // names in its folder.
  EXPECT_EQ(Form1->Memo1->document()->findBlockByNumber(2019).text(), "  f99.txt");
  const QStringList result = Form3->Memo1->toPlainText().split('\n');
  // 200 hits and the closing count line. In a subfolder run a hit carries the full path, where a
  // run on the list gives just the file name.
  ASSERT_EQ(result.size(), 201);
  EXPECT_EQ(result[0], "a Needle here  (" + QString::fromStdString((work / "folder0" / "f0.txt").string()) + ")");
  EXPECT_EQ(result.back(), "200 lines found");
}

// A list-mode run paces itself as a subfolder run: the message loop runs about
// 20 times a second (a call queued during the run runs within 50 ms) and
// Cancel is honoured within 50 ms, here 50 files.
TEST_F(RivomatForms, ListModeRunAnswersAndCancelsWithin50Files) {
  using namespace std::chrono_literals;
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) WriteBytes(work / ("f" + std::to_string(i) + ".txt"), "a NEEDLE here\r\n");
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  f->findChild<QRadioButton*>("rbReplace")->click();
  // With a label typed in, files are taken whatever the selection, so nothing has to be selected
  // for all 3000 to be handled.
  f->cbxLbls->setEditText("*.*");
  Form2->edOldStr->setText("NEEDLE");
  Form2->edNewStr->setText("PIN");
  ASSERT_EQ(f->FileList->count(), kFiles);
  platform::FakeClock clock{std::chrono::system_clock::now()};  // each file takes 1 ms
  int loopRuns = 0;  // a zero timer fires once per run of the message loop
  QTimer loop;
  loop.setInterval(0);
  QObject::connect(&loop, &QTimer::timeout, [&] { ++loopRuns; });
  loop.start();
  // answeredAt stays -1 if the queued call never runs, which the lower bound of 500 below would
  // catch.
  int items = 0, answeredAt = -1, walkLoopRuns = 0;
  f->OnYield = [&] {
    clock.Advance(1ms);
    ++items;
    // Copied at each file, so turns of the message loop after the last file are not counted. With
    // 1000 to 1050 files the bound items / 25 is 40 to 42, about twice the 21 turns expected at
    // one per 50 ms.
    walkLoopRuns = loopRuns;
    // Queued while file 500 is being handled. At 1 ms a file, 50 ms later is file 550 at the
    // latest.
    if (items == 500) QTimer::singleShot(0, f, [&] { answeredAt = items; });
    // The click reaches the window through the message loop, as the user's would.
    if (items == 1000) QTimer::singleShot(0, f->btCancel, &QPushButton::click);
  };
  f->btOk->click();
  loop.stop();

  // Counted from the bytes on disk, so the number does not depend on what the windows report.
  int rewritten = 0;
  for (int i = 0; i < kFiles; ++i)
    rewritten += ReadBytes(work / ("f" + std::to_string(i) + ".txt")) == "a PIN here\r\n";
  EXPECT_GE(answeredAt, 500);
  EXPECT_LE(answeredAt, 550);
  // Cancel is queued at file 1000, so at least that many are rewritten and at most 50 more.
  EXPECT_GE(rewritten, 1000);
  EXPECT_LE(rewritten, 1050);
  // About 20 times a second (a loaded machine adds a few more), not once per file.
  EXPECT_LE(walkLoopRuns, items / 25);
  // Every rewritten file has its line, and the count follows.
  EXPECT_EQ(Form3->Memo1->blockCount(), rewritten + 1);
}

TEST_F(RivomatForms, CopySelectedFilesNeverOverwrites) {
  fs::path to = MakeTempDir("to");
  WriteBytes(work / "a", "A");
  WriteBytes(work / "b", std::string(8192, 'b'));
  WriteBytes(work / "c", "C");
  // The target already has a different b, which must survive the copy.
  WriteBytes(to / "b", "old");
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  CopyForm->SetFolder(QString::fromStdString(to.string()));
  f->findChild<QRadioButton*>("rbCopy")->click();
  EXPECT_TRUE(CopyForm->isVisible());
  f->SelectAll();
  // A label takes files whatever the selection, so it is emptied and the files selected anew; the
  // copy then goes by the selection.
  f->cbxLbls->setEditText("");
  f->SelectAll();
  std::vector<std::string> flushed;
  f->FlushFolder = [&](const fs::path& folder) { flushed.push_back(folder.string()); };
  f->btOk->click();
  // b is refused because it exists, leaving 3 - 1 = 2 files copied.
  EXPECT_EQ(notices, (std::vector<std::string>{"* Fresh file found, no copy *", "* 2 files copied *"}));
  EXPECT_EQ(flushed, std::vector<std::string>{to.string()});  // once, not per file
  EXPECT_EQ(ReadBytes(to / "a"), "A");
  EXPECT_EQ(ReadBytes(to / "b"), "old");
  EXPECT_EQ(ReadBytes(to / "c"), "C");
  EXPECT_EQ(CopyForm->FileListBox2->count(), 3);
  EXPECT_EQ(Form3->Memo1->toPlainText(), "c  ");

  // A failing write leaves nothing behind and names the file.
  fs::remove(to / "a");
  fs::remove(to / "c");
  notices.clear();
  // Fails the way the system call does, with -1 and errno set, so the copy breaks off after the
  // target may already have been created.
  f->copyOptions.write = [](int, const void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  f->SelectAll();
  f->btOk->click();
  EXPECT_EQ(Tree(to), (std::map<std::string, std::string>{{"b", "old"}}));
  // Both a and c would fail to write, but one message is expected and it names a, the first of
  // them.
  ASSERT_EQ(box.messages.size(), 1u);
  EXPECT_NE(box.messages[0].find((to / "a").string()), std::string::npos) << box.messages[0];
}

TEST_F(RivomatForms, PrintsToPdfAndNothingWhenCancelled) {
  for (int i = 0; i < 3; ++i) WriteBytes(work / ("f" + std::to_string(i)), std::string(1500, 'x'));
  TMainForm* f = Open();
  f->SetFolder(QString::fromStdString(work.string()));
  for (int dpi : {300, 600}) {
    fs::path pdf = MakeTempDir("pdf") / "out.pdf";
    // pdf is captured by reference, so the assignment further down sends the second print to
    // another file. The variable ends with each pass, and a new handler is set before anything
    // prints again.
    SetPrintDialog([&](QPrinter& p, QWidget*) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setResolution(dpi);
      p.setOutputFileName(QString::fromStdString(pdf.string()));
      return true;
    });
    f->findChild<QRadioButton*>("rbPrint")->click();
    EXPECT_GT(ReadBytes(pdf).size(), 500u) << dpi;
    fs::path pdf2 = pdf.parent_path() / "result.pdf";
    pdf = pdf2;
    Form3->Memo1->setPlainText("line one\nline two");
    Form3->PrintClick();
    EXPECT_GT(ReadBytes(pdf2).size(), 500u) << dpi;
  }
  fs::path none = MakeTempDir("pdf") / "none.pdf";
  // Sets a file name and then returns false, so a print that ignored the answer would leave a file
  // to be found.
  SetPrintDialog([&](QPrinter& p, QWidget*) {
    p.setOutputFileName(QString::fromStdString(none.string()));
    return false;
  });
  f->findChild<QRadioButton*>("rbPrint")->click();
  Form3->PrintClick();
  EXPECT_FALSE(fs::exists(none));
}

TEST_F(RivomatForms, FileNamePrintColumnsNeverOverlapAtAnyResolution) {
  // Fixes the date format, so that a date always has 10 characters and isDate can recognise it by
  // its dots.
  platform::FixedLocale locale{"dd.MM.yyyy"};
  // Page one holds names of 32, 60, 90 and 255 characters; page two only short ones.
  const std::string longest = "Minutes of the annual meeting " + std::string(220, 'x') + ".docx";
  // 30 characters of text, 220 of filling and 5 of extension, the longest name common Linux file
  // systems accept.
  ASSERT_EQ(longest.size(), 255u);
  std::vector<std::pair<std::string, std::uintmax_t>> files = {
      {"Quarterly report 2024 final.xlsx", 1234567890},
      {"b.txt", 0},
      {"photo_0001.jpeg", 1234567},
      {"Board meeting 2024-03-14 minutes with appendices A to F.docx", 999999},
      {"Annual report of the Tampere housing cooperative for the year 2023, final version 2.pdf", 1234567890},
      {longest, 12345}};
  // Enough short names to fill the rest of page one and run over to page two.
  for (int i = 0; i < 80; ++i) files.push_back({"z" + std::to_string(100 + i) + ".txt", 2500});
  std::vector<std::string> names;
  for (const auto& [name, size] : files) {
    WriteBytes(work / name, "");
    // Sets the size without writing data, so files of more than a gigabyte take almost no disk
    // space.
    fs::resize_file(work / name, size);  // sparse
    names.push_back(name);
  }
  const auto isDate = [](const QString& t) { return t.size() == 10 && t[2] == '.' && t[5] == '.'; };
  for (int dpi : {300, 600, 1200}) {
    SCOPED_TRACE(dpi);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(dpi);
    printer.setOutputFileName(QString::fromStdString((MakeTempDir("pdf") / "names.pdf").string()));
    const PrinterMetrics m = MetricsOf(printer);
    // The positions checked below are worked out from dpi, so they hold only if the printer really
    // took that resolution.
    ASSERT_EQ(m.dpiX, dpi);
    std::vector<PaintedText> painted;
    ASSERT_TRUE(PrintFileNames(printer, "File Names Print", work.string(), names, &painted));
    int sizes = 0;
    for (size_t i = 0; i < painted.size(); ++i) {
      const PaintedText& t = painted[i];
      EXPECT_TRUE(t.rect.left() >= 0 && t.rect.right() < m.pageWidth) << "off the page: " << t.text.toStdString();
      for (size_t j = i + 1; j < painted.size(); ++j) {
        // Only texts on the same page with the same top edge, that is in the same row, can
        // collide.
        if (t.page != painted[j].page || t.rect.top() != painted[j].rect.top()) continue;
        EXPECT_FALSE(t.rect.intersects(painted[j].rect)) << t.text.toStdString() << " | " << painted[j].text.toStdString();
      }
      sizes += t.text.endsWith(" KB");
    }
    // 6 + 80 = 86 sizes, one for each file, the empty one included.
    EXPECT_EQ(sizes, static_cast<int>(files.size()));
    // Every name whole, or where the page has no room for it, shortened with a
    // mark, its start and its type still there; names up to 60 characters
    // always whole.
    const int unit = dpi / 300;
    QStringList shown;
    // Texts in the name column of page one. At 600 dpi that means x 400 and y from 380 down;
    // anything higher on the page is left out.
    for (const PaintedText& t : painted)
      if (t.page == 1 && t.rect.x() == 200 * unit && t.rect.y() >= 190 * unit) shown << t.text;
    int marked = 0;
    // The first six files are the ones with long or mixed names; the short z names need no check
    // here.
    for (size_t f = 0; f < 6; ++f) {
      const QString name = QString::fromStdString(files[f].first);
      if (shown.contains(name)) continue;
      EXPECT_GT(name.size(), 60) << files[f].first;
      // A shortened name keeps at least its first 20 and last 4 characters around the mark, so
      // "Minutes of the annua" and "docx" must both remain of the longest one.
      const auto cut = std::find_if(shown.begin(), shown.end(), [&](const QString& t) {
        return t.contains(u'…') && t.startsWith(name.left(20)) && t.endsWith(name.right(4));
      });
      EXPECT_NE(cut, shown.end()) << "neither whole nor shortened with a mark: " << files[f].first;
      ++marked;
    }
    EXPECT_GE(marked, 1);  // 255 characters never fit beside the columns
    // Page two has only short names: its columns stand at their least places,
    // the size ending 1300 and the date 1700 units right of the name.
    int pageTwo = 0;
    for (const PaintedText& t : painted) {
      if (t.page != 2) continue;
      if (t.text.endsWith(" KB")) {
        // Names start at 200, so sizes end at 200 + 1300 = 1500 units and dates at 200 + 1700 =
        // 1900, which is 3000 and 3800 dots at 600 dpi. x plus width is used because
        // QRect::right() is one less.
        EXPECT_EQ(t.rect.x() + t.rect.width(), 1500 * unit) << t.text.toStdString();
      } else if (isDate(t.text)) {
        EXPECT_EQ(t.rect.x() + t.rect.width(), 1900 * unit) << t.text.toStdString();
      }
      ++pageTwo;
    }
    // Without this, a print that ended on page one would pass the loop above with nothing checked.
    EXPECT_GT(pageTwo, 3);
  }
}

}  // namespace
