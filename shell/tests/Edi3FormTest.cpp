/*
 * Drives TEdi3Form, the alert editor window, through its buttons, menu actions and fields, and
 * checks the grid, the files on disk and the recorded messages. Data runs from the tab-separated
 * alert file into the grid, from a chosen row into the edit panel, back into the grid with
 * btChange, and to disk on a save, which keeps the earlier bytes in a backup. The fixture points
 * the global DataDir at a temporary folder and holds a fixed clock, a date format and a message
 * recorder. The form loads the alert file when it is created, so a test writes that file first.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <filesystem>

#include "AlertScheduler.h"
#include "Clock.h"
#include "Edi3Form.h"
#include "Folders.h"
#include "IniFile.h"
#include "Locale.h"
#include "Notifier.h"
#include "StartupForms.h"
#include "TempHome.h"
#include "TextFile.h"
#include "UniForm.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// The rows are ordered by the day serial that starts each line: a word date, a single date marked
// with `*`, and a yearly date without the mark that also has a year and an address. 46097 is 16
// March 2026, the day on the fixture's clock, so 46099 is two days later and 46144 is 47 days
// later, 2 May.
const std::string kFixture =
    "46097\t0800\tDaily\t1\tbird.wav\t\tWake\r\n"
    "46099\t0930\t18.3.2026*\t2\thorn.wav\t1000\tDentist\r\n"
    "46144\t0700\t2.5.2026\t1\tbird.wav\t\tBirthday Anna\t1970\tanna@example.org\r\n";

// QDateTime takes the parts as local time, so a test sees the same date and hour in whatever zone
// the machine is set to.
platform::Clock::time_point LocalTime(int y, int mo, int d, int h, int mi) {
  QDateTime t(QDate(y, mo, d), QTime(h, mi));
  return platform::Clock::time_point(std::chrono::milliseconds(t.toMSecsSinceEpoch()));
}

std::vector<std::string> Lines(const fs::path& p) {
  std::vector<std::string> lines;
  platform::ReadTextLines(p, lines);
  return lines;
}

class Edi3FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("data");
    savedDataDir = platform::DataDir;
    platform::DataDir = dir.string() + "/";
    file = dir / "Kaprol3.txt";
    backup = dir / "Kaprol3.~txt";
  }
  // Runs after the test body's own forms are gone but before the fixture's members are destroyed,
  // so the clock, locale and recorder still exist while UniForm is deleted. The pointer is a
  // global; left set, it would dangle into the next test.
  void TearDown() override {
    delete UniForm;
    UniForm = nullptr;
    platform::DataDir = savedDataDir;
  }
  // The window as the main window's menu shows it.
  std::unique_ptr<TEdi3Form> Shown() {
    auto f = std::make_unique<TEdi3Form>();
    f->show();
    return f;
  }

  platform::FixedLocale locale{"d.M.yyyy"};
  platform::FakeClock clock{LocalTime(2026, 3, 16, 10, 0)};
  platform::RecordingNotifier notes;
  fs::path dir, file, backup;
  std::string savedDataDir;
};

}  // namespace

TEST_F(Edi3FormTest, ComponentsAndGrid) {
  WriteBytes(file, kFixture);
  TEdi3Form form;
  EXPECT_EQ(form.windowTitle(), "Alert Editor");
  EXPECT_EQ(form.objectName(), "Edi3Form");
  for (const char* name : {"StringGrid1", "Panel1", "edNro", "cb1", "cbx1", "cbWholeDay", "cb2",
                           "DTPicker2", "lbWeekday", "cbEveryYear", "MaskEdit", "edMax", "UpDown1",
                           "cbxSound", "MaskEdit2", "edMess", "edEmail", "lbEmail", "edYear",
                           "lbYear", "edMarks", "edLines", "btNew", "btChange", "btDelete", "btOK1",
                           "btClear1", "btSound", "btPgm", "btTest"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
  for (const char* name : {"Save1", "Undo1", "Print1", "Show1", "Close1", "Copy1", "Cut1",
                           "Paste1", "Clear1", "Check1", "Search1", "Advice1"})
    EXPECT_NE(form.findChild<QAction*>(name), nullptr) << name;

  QTableWidget* grid = form.StringGrid1;
  ASSERT_EQ(grid->columnCount(), 10);
  // Cells takes the column first and then the row, and row 0 is the header, so alerts start at row
  // 1.
  EXPECT_EQ(form.Cells(1, 0), "Date");
  EXPECT_EQ(form.Cells(2, 0), "Alarm time ");
  EXPECT_EQ(form.Cells(6, 0), "Message or Program");
  EXPECT_EQ(form.Cells(9, 0), "");
  EXPECT_EQ(grid->columnWidth(6), form.edMess->width() + 60);
  EXPECT_EQ(grid->columnWidth(8), 180);

  // Loaded at creation, sorted; file times shown as hh:mm.
  ASSERT_EQ(form.DataRowCount(), 3);
  EXPECT_EQ(form.Cells(0, 2), "2");
  EXPECT_EQ(form.Cells(2, 2), "09:30");
  EXPECT_EQ(form.Cells(5, 2), "10:00");
  EXPECT_EQ(form.Cells(9, 3), "46144");
  // A grid row gives nine fields even when the year and address are empty, hence the two closing
  // tabs. The saved line for the same alert ends at Dentist, as EditSaveAndUndo checks.
  EXPECT_EQ(form.RowToLine(2), "46099\t0930\t18.3.2026*\t2\thorn.wav\t1000\tDentist\t\t");

  // isHidden reads the widget's own flag. This form is never shown, so isVisible would be false
  // for its children whatever their state.
  EXPECT_TRUE(form.edYear->isHidden());
  EXPECT_TRUE(form.edEmail->isHidden());
  EXPECT_EQ(form.MaskEdit->text(), "07:00");
  EXPECT_EQ(form.cbxSound->count(), 9);
  EXPECT_EQ(form.cbxSound->currentText(), "bird.wav");
  EXPECT_EQ(form.DTPicker2->date(), QDate(2026, 3, 16));
  EXPECT_EQ(form.lbWeekday->text(), "Monday");
}

TEST_F(Edi3FormTest, ModeBoxesActAsAPair) {
  TEdi3Form form;
  EXPECT_TRUE(form.cb2->isChecked());
  // cb1 goes with a word date from cbx1, cb2 with a calendar date from DTPicker2. click() toggles
  // the box through its signals, as a user would, so the form gets its chance to switch the other
  // one.
  form.cb1->click();
  EXPECT_TRUE(form.cb1->isChecked());
  EXPECT_FALSE(form.cb2->isChecked());
  EXPECT_TRUE(form.cbx1->isEnabled());
  EXPECT_FALSE(form.DTPicker2->isEnabled());
  EXPECT_TRUE(form.cbEveryYear->isHidden());
  form.cb1->click();  // unchecking one checks the other
  EXPECT_TRUE(form.cb2->isChecked());
  EXPECT_FALSE(form.cbx1->isEnabled());
  EXPECT_FALSE(form.cbEveryYear->isHidden());
}

TEST_F(Edi3FormTest, EditSaveAndUndo) {
  WriteBytes(file, kFixture);
  auto form = Shown();
  EXPECT_FALSE(form->btChange->isEnabled());
  EXPECT_FALSE(form->btDelete->isEnabled());
  EXPECT_FALSE(form->btOK1->isEnabled());

  form->SetRow(3);  // the birthday
  EXPECT_EQ(form->edNro->text(), "3");
  EXPECT_TRUE(form->btChange->isEnabled());
  EXPECT_TRUE(form->btDelete->isEnabled());
  // The date 2.5.2026 has no `*`, which makes it yearly, so the date box and the every-year box
  // are both ticked. The row's year and address bring their hidden fields into view.
  EXPECT_TRUE(form->cb2->isChecked());
  EXPECT_TRUE(form->cbEveryYear->isChecked());
  EXPECT_EQ(form->DTPicker2->date(), QDate(2026, 5, 2));
  EXPECT_EQ(form->edMess->text(), "Birthday Anna");
  EXPECT_EQ(form->edYear->text(), "1970");
  EXPECT_FALSE(form->edYear->isHidden());
  EXPECT_FALSE(form->edEmail->isHidden());

  form->edMess->setText("Birthday Anna and Bo");
  form->MaskEdit->setText("06:45");
  // This moves the panel into the grid only; the file keeps its old bytes until Save1, as the
  // backup check below shows.
  form->btChange->click();
  EXPECT_FALSE(form->btChange->isEnabled());
  EXPECT_TRUE(form->btOK1->isEnabled());
  EXPECT_EQ(form->Cells(6, 3), "Birthday Anna and Bo");
  EXPECT_EQ(form->Cells(2, 3), "06:45");

  form->Save1->trigger();
  EXPECT_EQ(form->windowTitle(), "Kaprol3.txt setting saved.");
  EXPECT_EQ(ReadBytes(backup), kFixture);
  EXPECT_EQ(Lines(file), (std::vector<std::string>{
                             "46097\t0800\tDaily\t1\tbird.wav\t\tWake",
                             "46099\t0930\t18.3.2026*\t2\thorn.wav\t1000\tDentist",
                             "46144\t0645\t2.5.2026\t1\tbird.wav\t\tBirthday Anna and Bo\t1970\t"
                             "anna@example.org",
                         }));
  EXPECT_TRUE(notes.messages.empty());

  // Undo uses up the backup: the file gets its old bytes, the backup goes away and the grid is
  // loaded again. There is one step of undo, so the second trigger adds no message.
  form->Undo1->trigger();
  EXPECT_EQ(ReadBytes(file), kFixture);
  EXPECT_FALSE(fs::exists(backup));
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], backup.string() + " undone to file Kaprol3.txt");
  EXPECT_EQ(form->Cells(6, 3), "Birthday Anna");
  form->Undo1->trigger();  // nothing left to undo
  EXPECT_EQ(notes.messages.size(), 1u);
}

TEST_F(Edi3FormTest, IntoGridRefusesATimeThePassCannotRead) {
  WriteBytes(file, kFixture);
  auto form = Shown();
  form->SetRow(1);
  form->MaskEdit->setText("25:00");
  // The refused time must not reach the grid: row 1 keeps 08:00, and btChange stays enabled so
  // that the entry can be corrected and tried again.
  form->btChange->click();
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_NE(notes.messages[0].find("\"25:00\" is not a time of day"), std::string::npos);
  EXPECT_EQ(form->Cells(2, 1), "08:00");
  EXPECT_TRUE(form->btChange->isEnabled());
  EXPECT_FALSE(form->btOK1->isEnabled());

  // The alert time is valid now, so the second message can only come from the event time. The good
  // 08:15 is not stored either: a row is taken whole or not at all.
  form->MaskEdit->setText("08:15");
  form->MaskEdit2->setText("1");  // a partial event time
  form->btChange->click();
  EXPECT_EQ(notes.messages.size(), 2u);
  EXPECT_EQ(form->Cells(2, 1), "08:00");
}

TEST_F(Edi3FormTest, NewAlertAppendsAndStartsFromThePreviousValues) {
  WriteBytes(file, kFixture);
  auto form = Shown();
  form->SetRow(2);
  form->btNew->click();
  EXPECT_EQ(form->edNro->text(), "4");
  EXPECT_EQ(form->DataRowCount(), 4);
  EXPECT_EQ(form->Row(), 4);
  EXPECT_EQ(form->edMess->text(), "Dentist");  // the previous alert's values
  EXPECT_EQ(form->MaskEdit->text(), "09:30");
  EXPECT_TRUE(form->cb2->isChecked());
  EXPECT_FALSE(form->cbEveryYear->isChecked());

  form->edMess->setText("Dentist again");
  form->DTPicker2->setDate(QDate(2026, 4, 1));
  form->btChange->click();
  // The serial follows the picked date: 1 April is 16 days after 16 March, so 46097 + 16 = 46113.
  // The `*` is there because the every-year box is off.
  EXPECT_EQ(form->RowToLine(4), "46113\t0930\t1.4.2026*\t2\thorn.wav\t1000\tDentist again\t\t");
  // Set holds the panel's last entry: the date mode (`*` for a single date), the time, the count
  // and the sound's number, 5 for horn.wav and 3 for bird.wav.
  EXPECT_EQ(form->Set, "*,09:30,2,5");

  // Into Grid with no chosen row goes after the last filled row.
  form->LoadAlertFile();
  // Loading again dropped the unsaved fourth row and the choice of row, so the next free row is 4
  // once more.
  EXPECT_EQ(form->edNro->text(), "");
  form->cb1->click();
  form->cbx1->setCurrentIndex(9);  // Today
  form->edMess->setText("Call");
  form->btChange->click();
  EXPECT_EQ(form->edNro->text(), "4");
  // Today is stored as a single date taken from the clock. The row stays last although its serial
  // 46097 is below the 46144 in row 3, so btChange does not sort the grid.
  EXPECT_EQ(form->Cells(1, 4), "16.3.2026*");
  EXPECT_EQ(form->Cells(9, 4), "46097");
}

TEST_F(Edi3FormTest, DeleteWritesTheFileWithoutTheRow) {
  WriteBytes(file, kFixture);
  auto form = Shown();
  form->SetRow(2);
  // Unlike btChange, btDelete writes the file and its backup at once, with no save needed. The
  // birthday moves up from row 3 to row 2.
  form->btDelete->click();
  EXPECT_EQ(Lines(file), (std::vector<std::string>{
                             "46097\t0800\tDaily\t1\tbird.wav\t\tWake",
                             "46144\t0700\t2.5.2026\t1\tbird.wav\t\tBirthday Anna\t1970\t"
                             "anna@example.org",
                         }));
  EXPECT_EQ(ReadBytes(backup), kFixture);
  EXPECT_EQ(form->DataRowCount(), 2);
  EXPECT_EQ(form->Cells(6, 2), "Birthday Anna");
}

TEST_F(Edi3FormTest, SaveKeepsWhatTheAlertPassWroteAfterLoading) {
  WriteBytes(file, kFixture);
  auto form = Shown();
  // The pass fires the daily alert at 08:05 and moves it to tomorrow.
  shell::AlertPassState state;
  // The time is passed in, so the fixture's 10:00 plays no part. The file now says 46098 while the
  // open grid was loaded with 46097.
  shell::AmCounter(file, {2026, 3, 16, 8, 5}, state);
  ASSERT_EQ(Lines(file)[0], "46098\t0800\tDaily\t1\tbird.wav\t\tWake");

  form->SetRow(2);
  form->edMess->setText("Dentist, bring the card");
  form->btChange->click();
  // Writing the grid out as it stands would put 46097 back and undo the move to tomorrow. The
  // edited row replaces its line, and the daily line keeps what is on disk.
  form->btOK1->click();
  EXPECT_TRUE(notes.questions.empty());
  EXPECT_EQ(Lines(file), (std::vector<std::string>{
                             "46098\t0800\tDaily\t1\tbird.wav\t\tWake",
                             "46099\t0930\t18.3.2026*\t2\thorn.wav\t1000\tDentist, bring the card",
                             "46144\t0700\t2.5.2026\t1\tbird.wav\t\tBirthday Anna\t1970\t"
                             "anna@example.org",
                         }));
  EXPECT_FALSE(form->isVisible());
}

TEST_F(Edi3FormTest, ClearEditorKeepsSerialsAndSavesNothing) {
  WriteBytes(file, kFixture);
  auto form = Shown();
  // Clearing blanks the message but leaves the row number and serial, so the rows are still in the
  // grid. They give no lines on a save, which leaves an empty file.
  form->Clear1->trigger();
  EXPECT_EQ(form->Cells(6, 1), "");
  EXPECT_EQ(form->Cells(9, 1), "46097");
  EXPECT_EQ(form->Cells(0, 1), "1");
  EXPECT_EQ(form->edMess->text(), "");
  EXPECT_FALSE(form->cbEveryYear->isChecked());
  form->Save1->trigger();
  EXPECT_TRUE(notes.questions.empty());  // emptied on purpose
  EXPECT_EQ(ReadBytes(file), "");
  EXPECT_EQ(ReadBytes(backup), kFixture);
}

TEST_F(Edi3FormTest, CellClipboard) {
  WriteBytes(file, kFixture);
  auto form = Shown();
  // The widget's own call takes the row first and counts alerts from 0, so (0, 6) here is Cells(6,
  // 1), the message of the first alert.
  form->StringGrid1->setCurrentCell(0, 6);
  form->Cut1->trigger();
  EXPECT_EQ(form->Cells(6, 1), "");
  form->StringGrid1->setCurrentCell(1, 6);
  form->Paste1->trigger();
  EXPECT_EQ(form->Cells(6, 2), "Wake");
}

TEST_F(Edi3FormTest, PrintOnlyPrints) {
  WriteBytes(file, kFixture);
  auto form = Shown();
  form->SetRow(1);
  form->edMess->setText("Changed but not saved");
  form->btChange->click();
  fs::path pdf = dir / "alerts.pdf";
  int setups = 0;
  // Takes the place of the printer dialog: it counts its calls, sends the output to a PDF and
  // returns true to let the printing go on.
  form->PrinterSetup = [&](QPrinter& p) {
    ++setups;
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf.string()));
    return true;
  };
  form->Print1->trigger();
  EXPECT_EQ(setups, 1);
  // file_size throws when the file does not exist, so this also fails if no PDF was written.
  EXPECT_GT(fs::file_size(pdf), 0u);
  // The grid holds an unsaved change at this point. Saving it on the way to the printer would
  // alter the file, leave a backup and change the title.
  EXPECT_EQ(ReadBytes(file), kFixture);
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_EQ(form->windowTitle(), "Alert Editor");

  WriteBytes(file, "");
  form->LoadAlertFile();
  form->Print1->trigger();
  // An empty grid is caught before the printer setup, so the count stays at 1.
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(notes.messages, (std::vector<std::string>{"No text to print"}));
}

TEST_F(Edi3FormTest, ShowTabAddsToTheLineBuffer) {
  WriteBytes(file, "46097\t0800\tDaily\n\n");
  auto form = Shown();
  ASSERT_NE(UniForm, nullptr);
  // The comparison below is exact, so text already in the memo has to go first. Each trigger then
  // adds the same two lines, with `->` put before each tab.
  UniForm->Memo1->clear();
  form->Show1->trigger();
  form->Show1->trigger();
  EXPECT_TRUE(UniForm->isVisible());
  EXPECT_EQ(UniForm->Memo1->toPlainText(),
            "<cr>\n46097->\t0800->\tDaily\n<cr>\n46097->\t0800->\tDaily");
}

TEST_F(Edi3FormTest, SettingsOnCloseAndPanelRestoredAtCreation) {
  WriteBytes(file, kFixture);
  {
    auto form = Shown();
    form->SetRow(3);
    // Row 3 is yearly; without the tick its date becomes a single one, which is why Set is
    // expected to start with `*`.
    form->cbEveryYear->setChecked(false);
    form->btChange->click();
    form->edMarks->setText("25");
    form->mDay = "06:30";
    form->iMeet = 30;
    form->Close1->trigger();
    EXPECT_FALSE(form->isVisible());
  }
  platform::IniFile ini(dir / "settings.ini");
  EXPECT_EQ(ini.ReadString("MamForm", "Set", ""), "*,07:00,1,3");
  EXPECT_EQ(ini.ReadString("MamForm", "Marks", ""), "25");
  EXPECT_EQ(ini.ReadString("MamForm", "Lines", ""), "30");
  EXPECT_EQ(ini.ReadString("Edi3Form", "mDay", ""), "06:30");
  EXPECT_EQ(ini.ReadInteger("Edi3Form", "iMeet", 0), 30);
  EXPECT_EQ(ini.ReadString("MamForm", "fEdi", "").substr(0, 2), "0,");

  TEdi3Form one;
  EXPECT_TRUE(one.cb2->isChecked());
  EXPECT_FALSE(one.cbEveryYear->isChecked());
  // The time comes from the saved mDay, 06:30, and not from the 07:00 inside Set.
  EXPECT_EQ(one.MaskEdit->text(), "06:30");
  EXPECT_EQ(one.cbxSound->currentText(), "bird.wav");

  // The bytes C2 A4 are `¤` in UTF-8. The field `4¤` selects the word mode, Thursday and the
  // whole-day box; after the time come the count 3 and sound 5, horn.wav.
  ini.WriteString("MamForm", "Set", "4\xC2\xA4,07:30,3,5");
  TEdi3Form word;
  EXPECT_TRUE(word.cb1->isChecked());
  EXPECT_EQ(word.cbx1->currentText(), "Thursday");
  EXPECT_TRUE(word.cbWholeDay->isChecked());
  EXPECT_EQ(word.edMax->text(), "3");
  EXPECT_EQ(word.cbxSound->currentText(), "horn.wav");
}

TEST_F(Edi3FormTest, RowNumbersAboveNinetyNine) {
  std::string text;
  for (int i = 0; i < 120; ++i)
    text += std::to_string(46100 + i) + "\t0800\tDaily\t1\tbird.wav\t\tAlert " + std::to_string(i) + "\n";
  WriteBytes(file, text);
  auto form = Shown();
  // Row n holds Alert n-1. A row number cut to two digits would turn 105 into 10 and overwrite
  // that row, so row 10 is checked for Alert 9.
  form->SetRow(105);
  EXPECT_EQ(form->edNro->text(), "105");
  form->edMess->setText("Changed");
  form->btChange->click();
  EXPECT_EQ(form->Cells(6, 105), "Changed");
  EXPECT_EQ(form->Cells(6, 10), "Alert 9");
}

TEST_F(Edi3FormTest, AnUnreadableFileIsReportedAndNeverWrittenOver) {
  fs::create_directories(file / "x");  // a folder where the file should be
  auto form = Shown();
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_NE(notes.messages[0].find("File cannot be opened"), std::string::npos);
  form->btNew->click();
  form->edMess->setText("New");
  form->btChange->click();
  form->btOK1->click();
  EXPECT_TRUE(fs::is_directory(file));
  // One message came from loading and one from the refused save; btNew and btChange work on the
  // empty grid without any.
  EXPECT_EQ(notes.messages.size(), 2u);
  EXPECT_TRUE(form->isVisible());  // the window stays with the unsaved grid
  EXPECT_EQ(form->Cells(6, 1), "New");
}

// The grid shows the day a yearly 29 February alert fires next; a save
// leaves its line as the file had it.
TEST_F(Edi3FormTest, ALeapDayAlertShowsItsNextFiringDay) {
  // 2031 has no 29 February, so the alert fires on 1 March, and 47908 is that day: 46097 + 1811.
  // The spaces after the date belong to the line and must survive the save.
  const std::string line = "47908\t0800\t29.2.2028     \t1\tbird.wav\t\tLeap day";  // fires 1.3.2031
  WriteBytes(file, line + "\n");
  auto form = Shown();
  EXPECT_EQ(form->Cells(1, 1), "1.3.2031");
  form->SetRow(1);
  // The picker gets the date in the file, not the firing day in the cell. Taking 1.3.2031 would
  // turn this into a yearly 1 March alert at the next btChange.
  EXPECT_EQ(form->DTPicker2->date(), QDate(2028, 2, 29));
  EXPECT_TRUE(form->cbEveryYear->isChecked());
  form->Save1->trigger();
  EXPECT_EQ(Lines(file), std::vector<std::string>{line});
}

TEST_F(Edi3FormTest, ReadmeOpensTheFileBesideTheProgramOrSaysWhy) {
  const fs::path prog = MakeTempDir("prog");
  // The program folder is a global that the fixture does not restore, so the last line resets it.
  // The checks in between are EXPECTs, which do not leave the test early.
  platform::SetProgramDir(prog.string());
  std::vector<QUrl> opened;
  bool opens = false;
  TEdi3Form::OwnerLinks links;
  // Both variables are captured by reference, so setting opens later changes the answer the same
  // form gets.
  links.OpenDocument = [&](const QUrl& url) {
    opened.push_back(url);
    return opens;
  };
  TEdi3Form form(links);
  form.Advice1->trigger();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(notes.messages, std::vector<std::string>{"File not found: Readme.txt"});

  // There, but no program opens it: the message names the file.
  const fs::path readme = prog / "Readme.txt";
  WriteBytes(readme, "read me\n");
  notes.messages.clear();
  form.Advice1->trigger();
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(readme.string()))});
  EXPECT_EQ(notes.messages, std::vector<std::string>{"No program was found to open " + readme.string()});

  opens = true;
  notes.messages.clear();
  form.Advice1->trigger();
  // The list was not cleared, so it counts the failed try above and this one.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(notes.messages.empty());
  platform::SetProgramDir("");
}
