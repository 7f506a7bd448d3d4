#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "FreshFolders.h"
#include "Edi3Form.h"
#include "EdiForm.h"
#include "Folders.h"
#include "Locale.h"
#include "MamForm.h"
#include "Notifier.h"
#include "StartupForms.h"
#include "TempHome.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using Reply = platform::Notifier::Reply;

namespace {

const std::string kFourAlerts =
    "46097\t0800\tDaily\t1\tbird.wav\t\tWake\r\n"
    "46099\t0930\t18.3.2026*\t2\thorn.wav\t1000\tDentist\r\n"
    "46144\t0700\t2.5.2026\t1\tbird.wav\t\tBirthday Anna\t1970\tanna@example.org\r\n"
    "46200\t1200\tMonday\t1\tbird.wav\t\tLunch\r\n";

void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The program's windows on a fresh HOME whose alert file holds four alerts.
class CloseWithChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path prog = UseFreshFolders().prog;
    WriteBytes(prog / "Kaprol3.txt", kFourAlerts);
    CreateStartupForms();
    file = fs::path(platform::DataDir) / "Kaprol3.txt";
  }
  void TearDown() override {
    DestroyStartupForms();
    FlushDeletes();
    platform::SetProgramDir("");
  }
  // The alert editor from the main window's menu, with an alert put into its
  // grid and not saved.
  TEdi3Form* EditorWithNewAlert() {
    MamForm->Alarm1->trigger();
    TEdi3Form* e = Edi3Form;
    EXPECT_EQ(e->StringGrid1->rowCount(), 4);
    e->btNew->click();
    e->MaskEdit->setText("21:00");
    e->edMess->setText("Unsaved one");
    e->btChange->click();
    EXPECT_EQ(e->Cells(6, 5), "Unsaved one");
    EXPECT_TRUE(e->btOK1->isEnabled());
    return e;
  }
  bool FileHasTheNewAlert() const { return ReadBytes(file).find("Unsaved one") != std::string::npos; }

  platform::FixedLocale locale{"d.M.yyyy"};
  platform::RecordingNotifier notes;
  fs::path file;
};

}  // namespace

// Closed by its close box (what Alt+F4 also sends) or by its menu: Yes saves
// the grid, No drops it, Cancel keeps the window with the grid as it was.
TEST_F(CloseWithChangesTest, TheAlertEditorAsksSaveDropOrStay) {
  struct Case {
    const char* what;
    Reply reply;
    bool closes;
    bool saved;
  };
  const Case cases[] = {
      {"save", Reply::Yes, true, true},
      {"drop", Reply::No, true, false},
      {"stay", Reply::Cancel, false, false},
  };
  for (const Case& c : cases) {
    for (bool byMenu : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (byMenu ? ", menu Close" : ", close box"));
      WriteBytes(file, kFourAlerts);
      TEdi3Form* e = EditorWithNewAlert();
      notes.questions.clear();
      notes.choice = c.reply;
      if (byMenu) e->Close1->trigger();
      else e->close();
      ASSERT_EQ(notes.questions.size(), 1u);
      EXPECT_NE(notes.questions[0].find("Kaprol3.txt"), std::string::npos);
      EXPECT_EQ(e->isVisible(), !c.closes);
      EXPECT_EQ(FileHasTheNewAlert(), c.saved);
      if (!c.closes) {
        EXPECT_EQ(e->Cells(6, 5), "Unsaved one");
        EXPECT_TRUE(e->btOK1->isEnabled());
        notes.choice = Reply::No;
        e->close();
      }
      ASSERT_FALSE(e->isVisible());
      // Shown again: the file as it now is.
      MamForm->Alarm1->trigger();
      EXPECT_EQ(e->StringGrid1->rowCount(), c.saved ? 5 : 4);
      notes.questions.clear();
      e->close();
      EXPECT_TRUE(notes.questions.empty());
    }
  }
}

// Nothing unsaved, nothing asked: a row only looked at, a new row left
// empty, the grid saved by Save the Grid, a row deleted (written at once).
TEST_F(CloseWithChangesTest, TheAlertEditorAsksNothingWithoutChanges) {
  notes.choice = Reply::Cancel;  // a question would keep the window
  MamForm->Alarm1->trigger();
  Edi3Form->SetRow(2);
  Edi3Form->btNew->click();
  Edi3Form->close();
  EXPECT_FALSE(Edi3Form->isVisible());

  EditorWithNewAlert()->btOK1->click();
  EXPECT_FALSE(Edi3Form->isVisible());
  EXPECT_TRUE(FileHasTheNewAlert());

  MamForm->Alarm1->trigger();
  Edi3Form->SetRow(1);
  Edi3Form->btDelete->click();
  EXPECT_EQ(Edi3Form->StringGrid1->rowCount(), 4);
  Edi3Form->close();
  EXPECT_FALSE(Edi3Form->isVisible());
  EXPECT_TRUE(notes.questions.empty());
}

// The text editor it opened goes out of sight with it: it asks for its text first.
TEST_F(CloseWithChangesTest, TheAlertEditorAsksForItsTextEditorFirst) {
  MamForm->Alarm1->trigger();
  Edi3Form->Check1->trigger();
  ASSERT_NE(EdiForm, nullptr);
  EdiForm->Memo1->setPlainText("a note");
  notes.choice = Reply::Cancel;
  Edi3Form->close();
  ASSERT_EQ(notes.questions.size(), 1u);
  EXPECT_TRUE(Edi3Form->isVisible());
  ASSERT_NE(EdiForm, nullptr);
  EXPECT_TRUE(EdiForm->isVisible());

  notes.choice = Reply::No;
  Edi3Form->close();
  FlushDeletes();
  EXPECT_EQ(EdiForm, nullptr);
  EXPECT_FALSE(Edi3Form->isVisible());
}

// The main window's Close ends the program: first every window holding
// unsaved work asks, and staying in one keeps the program running.
TEST_F(CloseWithChangesTest, QuittingAsksEveryWindowWithUnsavedWork) {
  MamForm->show();
  TEdi3Form* e = EditorWithNewAlert();
  e->Check1->trigger();
  ASSERT_NE(EdiForm, nullptr);
  EdiForm->Memo1->setPlainText("a note");

  notes.choice = Reply::Cancel;
  MamForm->Close1->trigger();
  ASSERT_EQ(notes.questions.size(), 1u);
  EXPECT_TRUE(MamForm->isVisible());
  EXPECT_TRUE(e->isVisible());
  ASSERT_NE(EdiForm, nullptr);
  EXPECT_TRUE(EdiForm->isVisible());
  EXPECT_EQ(e->Cells(6, 5), "Unsaved one");

  notes.questions.clear();
  notes.choice = Reply::Yes;
  EdiForm->AskFileName = [](const TEdiForm::FileRequest&) { return QString(); };  // the save is called off
  MamForm->Close1->trigger();
  EXPECT_TRUE(MamForm->isVisible());
  EXPECT_FALSE(notes.questions.empty());

  notes.questions.clear();
  notes.choice = Reply::No;
  EdiForm->close();
  FlushDeletes();
  ASSERT_EQ(notes.questions.size(), 1u);
  notes.questions.clear();
  notes.choice = Reply::Yes;
  MamForm->Close1->trigger();
  EXPECT_EQ(notes.questions.size(), 1u);
  EXPECT_FALSE(MamForm->isVisible());
  EXPECT_FALSE(e->isVisible());
  EXPECT_TRUE(FileHasTheNewAlert());
}
