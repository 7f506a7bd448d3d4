#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <filesystem>
#include <set>

#include "EdiFormFixture.h"
#include "IniFile.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

class EdiFormTest : public EdiFormFixture {
 protected:
  // An editor whose dialogs answer from the queue (an empty answer cancels).
  TEdiForm* Editor() {
    OpenEdiForm(nullptr);
    EdiForm->AskFileName = [this](const TEdiForm::FileRequest& r) {
      requests.push_back(r);
      QString a = answers.empty() ? QString() : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return a;
    };
    return EdiForm;
  }
  static QString Notice() { return MsgForm ? MsgForm->lbMes->text() : QString(); }
  static void ClearNotice() {
    if (MsgForm) MsgForm->lbMes->clear();
  }

  std::vector<QString> answers;
  std::vector<TEdiForm::FileRequest> requests;
};

}  // namespace

TEST_F(EdiFormTest, BadStoredPlaceAndSize) {
  WriteBytes(data / "loc4.ini", "[MamForm]\nfEdi=0,-90000,-90000,429,601\n[EdiForm]\nFontSize=big\n");
  TEdiForm* f = Editor();
  // Off every screen: centred instead.
  EXPECT_GT(f->x(), -1000);
  EXPECT_GT(f->y(), -1000);
  EXPECT_EQ(notes.messages, std::vector<std::string>{"'big' is not a valid integer value"});
  const int size = f->Memo1->font().pointSize();
  f->cbSize->setCurrentText("1x");
  EXPECT_EQ(f->Memo1->font().pointSize(), size);
  EXPECT_EQ(notes.messages.size(), 2u);
}

TEST_F(EdiFormTest, OpenSaveUndoThroughTheMenu) {
  const fs::path file = data / "a.b" / "notes.txt";
  fs::create_directories(file.parent_path());
  WriteBytes(file, "caf\xE9\r\nline\xA0" "2\r\n");  // Windows-1252 with a no-break space, CR LF
  TEdiForm* f = Editor();

  answers = {Q(file)};
  f->IniFile1->trigger();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Select ini -file ");
  EXPECT_EQ(requests[0].folder, QString::fromStdString(platform::DataDir));
  EXPECT_EQ(requests[0].filter, "Ini file (*.ini *.INI)");
  EXPECT_EQ(requests[0].proposed, "settings.ini");
  EXPECT_EQ(f->edFname->text(), Q(file));
  EXPECT_EQ(f->Memo1->document()->toRawText(), QString::fromUtf8("caf\u00e9\u2029line\u00a02"));

  // Saved: the old text is the backup, the new one stays Windows-1252 with LF.
  f->Memo1->appendPlainText("line 3");
  answers = {Q(file)};
  f->Save1->trigger();
  EXPECT_TRUE(requests.back().save);
  EXPECT_EQ(requests.back().proposed, Q(file));
  EXPECT_EQ(requests.back().filter, "Text file (*.txt *.TXT)");
  EXPECT_EQ(ReadBytes(file), "caf\xE9\nline\xA0" "2\nline 3\n");
  EXPECT_EQ(ReadBytes(data / "a.b" / "notes.~txt"), "caf\xE9\r\nline\xA0" "2\r\n");
  EXPECT_EQ(Notice(), "Saved in file " + Q(file));

  // Changed on disk since: asked first; No keeps the other writer's text.
  WriteBytes(file, "by the alert pass\n");
  notes.reply = false;
  answers = {Q(file)};
  f->Save1->trigger();
  ASSERT_EQ(notes.questions.size(), 1u);
  EXPECT_EQ(ReadBytes(file), "by the alert pass\n");
  notes.reply = true;
  answers = {Q(file)};
  f->Save1->trigger();
  EXPECT_EQ(notes.questions.size(), 2u);
  EXPECT_EQ(ReadBytes(file), "caf\xE9\nline\xA0" "2\nline 3\n");
  EXPECT_EQ(ReadBytes(data / "a.b" / "notes.~txt"), "by the alert pass\n");

  // Undo brings the backup back and keeps the text it replaced as the backup.
  f->Undo1->trigger();
  EXPECT_EQ(ReadBytes(file), "by the alert pass\n");
  EXPECT_EQ(ReadBytes(data / "a.b" / "notes.~txt"), "caf\xE9\nline\xA0" "2\nline 3\n");
  EXPECT_EQ(f->Memo1->toPlainText(), "by the alert pass");
  EXPECT_EQ(Notice(), Q(data / "a.b" / "notes.~txt") + " undone to file " + Q(file));
  // Without a backup, nothing.
  fs::remove(data / "a.b" / "notes.~txt");
  ClearNotice();
  f->Undo1->trigger();
  EXPECT_EQ(Notice(), "");
  EXPECT_EQ(ReadBytes(file), "by the alert pass\n");

  // Cancelled dialog, empty memo: nothing.
  const std::size_t asked = requests.size();
  f->Memo1->clear();
  f->Save1->trigger();
  EXPECT_EQ(requests.size(), asked);
  f->Memo1->setPlainText("x");
  f->Save1->trigger();  // no answer queued: cancelled
  EXPECT_EQ(ReadBytes(file), "by the alert pass\n");

  // A bare name is proposed in the documents folder; a missing file is reported.
  f->edFname->setText("new.bat");
  answers = {Q(docs / "new.bat")};
  f->Save1->trigger();
  EXPECT_EQ(requests.back().proposed, Q(docs / "new.bat"));
  EXPECT_EQ(requests.back().filter, "Bat file (*.bat *.BAT)");
  EXPECT_EQ(ReadBytes(docs / "new.bat"), "x\n");
  answers = {Q(docs / "gone.txt")};
  f->TextFile1->trigger();
  EXPECT_EQ(Notice(), "File not found: ");
  EXPECT_EQ(f->Memo1->toPlainText(), "");
}

TEST_F(EdiFormTest, FailedSaveIsReportedAndChangesNothing) {
  TEdiForm* f = Editor();
  f->Memo1->setPlainText("text");
  answers = {Q(data / "missing" / "x.txt")};
  f->Save1->trigger();
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_NE(notes.messages[0].find("could not be saved"), std::string::npos);
  EXPECT_FALSE(fs::exists(data / "missing"));
  EXPECT_NE(Notice().left(14), "Saved in file ");
}

TEST_F(EdiFormTest, MarksAndIniCodeLines) {
  TEdiForm* f = Editor();
  f->Memo1->setPlainText("a\tb\n\nc p->x end.");
  f->ShowTab->trigger();
  EXPECT_EQ(f->Memo1->toPlainText(), "a->\tb\n<cr>\nc p->x end.");
  EXPECT_EQ(Notice(), QString::fromUtf8("Poista merkit ennen tallennusta toiminnolla \u00b4N\u00e4yt\u00e4 ilman\u00b4. "));
  f->ShowWithout->trigger();
  EXPECT_EQ(f->Memo1->toPlainText(), "a\tb\n\nc p->x end.");

  // Cancelling the ini dialog keeps the text.
  f->MakeLines1->trigger();
  EXPECT_EQ(f->Memo1->toPlainText(), "a\tb\n\nc p->x end.");
  WriteBytes(data / "settings.ini", "[MamForm]\r\nfAlm=0,12,34\r\nShow=1.1.2010\r\nfTim=0,1,2\r\n");
  answers = {Q(data / "settings.ini")};
  f->MakeLines1->trigger();
  EXPECT_EQ(f->Memo1->toPlainText(),
            "     iniSettings.WriteString(Name,'fAlm','0,12,34');\n"
            "     iniSettings.WriteString(Name,'fTim','0,1,2');");
  EXPECT_EQ(f->edFname->text(), Q(data / "settings.ini"));
}

TEST_F(EdiFormTest, SearchFromTheSelection) {
  TEdiForm* f = Editor();
  f->Memo1->setPlainText("xx ABC\nabc");
  f->Search1->trigger();
  EXPECT_TRUE(f->FindDialog1->isVisible());
  f->edFind->setText("abc");
  f->btFindNext->click();
  EXPECT_EQ(f->Memo1->textCursor().selectedText(), "ABC");
  EXPECT_EQ(f->Memo1->textCursor().selectionStart(), 3);
  f->btFindNext->click();
  EXPECT_EQ(f->Memo1->textCursor().selectionStart(), 7);
  f->btFindNext->click();
  EXPECT_EQ(notes.messages, std::vector<std::string>{" not found"});
  EXPECT_EQ(f->Memo1->textCursor().position(), 0);
  EXPECT_FALSE(f->Memo1->textCursor().hasSelection());
}

TEST_F(EdiFormTest, PrintHoldsTheNameAndTheIndentedLines) {
  TEdiForm* f = Editor();
  const fs::path pdf = data / "out.pdf";
  int setups = 0;
  std::vector<std::string> printed;
  f->PrinterSetup = [&](QPrinter& p) {
    ++setups;
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(Q(pdf));
    return true;
  };
  auto real = f->PrintOut;
  f->PrintOut = [&](QPrinter& p, const std::vector<std::string>& lines) {
    printed = lines;
    real(p, lines);
  };
  f->Memo1->setPlainText(" \n\t\n");
  f->Print1->trigger();
  EXPECT_EQ(setups, 0);
  EXPECT_EQ(notes.messages, std::vector<std::string>{"No text to print"});

  f->edFname->setText("/d/notes.txt");
  f->Memo1->setPlainText("first\n\tsecond");
  f->Print1->trigger();
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(printed, (std::vector<std::string>{" ", "  /d/notes.txt", " ", "  first", "  \tsecond"}));
  EXPECT_GT(fs::file_size(pdf), 0u);
}

TEST_F(EdiFormTest, AudioFileMadeAfterTheWindowClosed) {
  WriteBytes(data / "speak.bat", "sleep 0.3\nprintf whole > speak.wav\n");
  TEdiForm* f = Editor();
  f->edFname->setText(Q(docs / "speak.txt"));
  f->MakeWav1->trigger();
  EXPECT_EQ(Notice(), "Not bat -file ");  // no speak.bat beside speak.txt

  f->edFname->setText("speak.txt");  // a bare name lies in the data folder
  f->MakeWav1->trigger();
  QPointer<editor::BatchRun> run = f->LastRun;
  ASSERT_FALSE(run.isNull());
  bool finished = false;
  QEventLoop loop;
  QObject::connect(run, &editor::BatchRun::Finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  f->close();  // the script runs on
  FlushDeletes();
  EXPECT_EQ(EdiForm, nullptr);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  if (!run.isNull()) loop.exec();
  EXPECT_TRUE(finished);
  EXPECT_EQ(ReadBytes(docs / "speak.wav"), "whole");
  EXPECT_EQ(Notice(), "Saved in file " + Q(docs / "speak.wav"));
}

// Closing by the menu or the window's own close: text that no save holds is
// saved, dropped or kept on screen as the user answers.
TEST_F(EdiFormTest, ClosingWithUnsavedTextAsksSaveDropOrStay) {
  using Reply = platform::Notifier::Reply;
  const fs::path file = docs / "notes.txt";
  struct Case {
    const char* what;
    Reply reply;
    QString saveAnswer;  // the save dialog's answer; empty cancels it
    bool closes;
    std::string onDisk;
  };
  const Case cases[] = {
      {"saved", Reply::Yes, Q(file), true, "first\nchanged\n"},
      {"save called off", Reply::Yes, QString(), false, "first\r\n"},
      {"dropped", Reply::No, QString(), true, "first\r\n"},
      {"stays", Reply::Cancel, QString(), false, "first\r\n"},
  };
  for (const Case& c : cases) {
    for (bool byMenu : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (byMenu ? ", menu Close" : ", window close"));
      WriteBytes(file, "first\r\n");
      fs::remove(docs / "notes.~txt");
      TEdiForm* f = Editor();
      answers = {Q(file)};
      f->TextFile1->trigger();
      ASSERT_EQ(f->Memo1->toPlainText(), "first");
      f->Memo1->appendPlainText("changed");
      answers = {c.saveAnswer};
      notes.questions.clear();
      notes.choice = c.reply;
      if (byMenu) f->Close1->trigger();
      else f->close();
      FlushDeletes();
      EXPECT_EQ(notes.questions.size(), 1u);
      EXPECT_EQ(EdiForm == nullptr, c.closes);
      EXPECT_EQ(ReadBytes(file), c.onDisk);
      if (EdiForm) {
        EXPECT_TRUE(EdiForm->isVisible());
        EXPECT_EQ(EdiForm->Memo1->toPlainText(), "first\nchanged");
        notes.choice = Reply::No;
        EdiForm->close();
        FlushDeletes();
      }
      ASSERT_EQ(EdiForm, nullptr);
    }
  }
}

// Nothing to lose, nothing asked: a fresh or emptied memo, a file as opened,
// as saved, as a save was undone.
TEST_F(EdiFormTest, ClosingWithNothingUnsavedAsksNothing) {
  const fs::path file = docs / "notes.txt";
  WriteBytes(file, "first\r\n");
  notes.choice = platform::Notifier::Reply::Cancel;  // a question would keep the window
  auto closes = [&](TEdiForm* f) {
    f->close();
    FlushDeletes();
    return EdiForm == nullptr;
  };
  EXPECT_TRUE(closes(Editor()));

  TEdiForm* f = Editor();
  answers = {Q(file)};
  f->TextFile1->trigger();
  EXPECT_TRUE(closes(f));

  f = Editor();
  answers = {Q(file)};
  f->TextFile1->trigger();
  f->Memo1->appendPlainText("second");
  answers = {Q(file)};
  f->Save1->trigger();
  EXPECT_EQ(ReadBytes(file), "first\nsecond\n");
  EXPECT_TRUE(closes(f));

  f = Editor();
  f->edFname->setText(Q(file));
  f->Memo1->setPlainText("typed");
  f->Undo1->trigger();
  EXPECT_EQ(f->Memo1->toPlainText(), "first");
  EXPECT_TRUE(closes(f));

  f = Editor();
  f->Memo1->setPlainText("typed");
  f->Clear1->trigger();
  EXPECT_TRUE(closes(f));
  EXPECT_TRUE(notes.questions.empty());
}

// Cancel undoes the last save and loses nothing, also when nothing was saved
// here: the file and its backup swap, the memo shows the text now in the
// file (what was typed is dropped, as the menu entry promises), and a second
// Cancel brings the text back.
TEST_F(EdiFormTest, CancelSwapsTheFileAndItsBackupSoASecondCancelBringsTheTextBack) {
  const fs::path file = docs / "n.txt", backup = docs / "n.~txt";
  WriteBytes(file, "CURRENT TEXT\n");
  WriteBytes(backup, "OLD\n");
  TEdiForm* f = Editor();
  answers = {Q(file)};
  f->TextFile1->trigger();
  f->Memo1->appendPlainText("typed");

  f->Undo1->trigger();
  EXPECT_EQ(ReadBytes(file), "OLD\n");
  EXPECT_EQ(ReadBytes(backup), "CURRENT TEXT\n");
  EXPECT_EQ(f->Memo1->toPlainText(), "OLD");
  EXPECT_EQ(Notice(), Q(backup) + " undone to file " + Q(file));
  EXPECT_FALSE(f->HasUnsavedWork());

  ClearNotice();
  f->Undo1->trigger();
  EXPECT_EQ(ReadBytes(file), "CURRENT TEXT\n");
  EXPECT_EQ(ReadBytes(backup), "OLD\n");
  EXPECT_EQ(f->Memo1->toPlainText(), "CURRENT TEXT");
  EXPECT_EQ(Notice(), Q(backup) + " undone to file " + Q(file));

  // A bare name is a file of the documents folder; only the two files are there.
  f->edFname->setText("n.txt");
  f->Undo1->trigger();
  EXPECT_EQ(ReadBytes(file), "OLD\n");
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(docs)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"n.txt", "n.~txt"}));
}
