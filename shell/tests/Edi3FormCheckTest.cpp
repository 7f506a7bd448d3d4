/*
 * Follows the text editor through one full life: opened from the alert editor's menu, changed,
 * closed and opened again. Closing writes place, font and size to loc4.ini, and the next opening
 * reads them back from there. The folders are set up before the startup forms are created, and
 * deferred deletes are flushed before the global EdiForm pointer is checked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <filesystem>

#include "FreshFolders.h"
#include "Edi3Form.h"
#include "EdiFormFixture.h"
#include "IniFile.h"
#include "StartupForms.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::WriteBytes;

namespace {

// The text editor as the alert editor's "C&heck" opens it.
using EdiFormTest = EdiFormFixture;

}  // namespace

TEST_F(EdiFormTest, CheckOpensOneEditorAndClosingWritesItsSettings) {
  const fs::path prog = UseFreshFolders().prog;
  CreateStartupForms();
  const fs::path loc4 = fs::path(platform::DataDir) / "loc4.ini";
  // These entries belong to another window. They are here to show that the editor's write on
  // closing leaves foreign sections in the file alone.
  WriteBytes(loc4, "[VerForm]\nNewVersion=3.1\nServer=mirror1\n");

  Edi3Form->Check1->trigger();
  // The second trigger must reuse the open editor, which the count of one child below confirms.
  Edi3Form->Check1->trigger();
  ASSERT_NE(EdiForm, nullptr);
  EXPECT_EQ(Edi3Form->findChildren<TEdiForm*>().size(), 1);
  // The alert editor owns the editor, yet it is a window of its own and not a part drawn inside
  // its parent.
  EXPECT_EQ(EdiForm->parentWidget(), Edi3Form);
  EXPECT_TRUE(EdiForm->isWindow());
  EXPECT_TRUE(EdiForm->isVisible());
  EXPECT_EQ(EdiForm->windowTitle(), "Editor");
  EXPECT_EQ(EdiForm->size(), QSize(601, 429));
  // Looked up by object name, so renaming a widget breaks this even if the member stays.
  for (const char* name : {"Memo1", "cbFont", "cbSize", "Label2", "edFname", "ProgressBar1",
                           "lbError", "Label1"})
    EXPECT_NE(EdiForm->findChild<QWidget*>(name), nullptr) << name;
  for (const char* name : {"Close1", "IniFile1", "TextFile1", "BatFile1", "MakeWav1", "MakeLines1",
                           "Copy1", "Cut1", "Paste1", "Clear1", "ShowTab", "ShowWithout",
                           "ToNormal1", "ToOfficial1", "Save1", "Undo1", "Print1", "Search1"})
    EXPECT_NE(EdiForm->findChild<QAction*>(name), nullptr) << name;
  EXPECT_EQ(EdiForm->Label2->text(), "Tiedosto");
  EXPECT_FALSE(EdiForm->ProgressBar1->isVisible());
  EXPECT_EQ(EdiForm->cbFont->currentText(), "MS Sans Serif");
  EXPECT_EQ(EdiForm->cbFont->count(), 6);
  EXPECT_EQ(EdiForm->cbSize->currentText(), "10");
  EXPECT_EQ(EdiForm->Memo1->font().pointSize(), 10);
  EXPECT_EQ(EdiForm->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_FALSE(EdiForm->Memo1->tabChangesFocus());

  EdiForm->cbFont->setCurrentText("Courier New");
  // Choosing a size takes effect in the text at once, without closing first.
  EdiForm->cbSize->setCurrentText("12");
  EXPECT_EQ(EdiForm->Memo1->font().pointSize(), 12);
  EdiForm->move(40, 30);
  // Taken before closing because the window is gone afterwards, and read back from the window in
  // case the system placed it elsewhere than asked.
  const QRect g(EdiForm->pos(), EdiForm->size());
  EdiForm->Close1->trigger();
  FlushDeletes();
  EXPECT_EQ(EdiForm, nullptr);
  platform::IniFile ini(loc4);
  // The order is top, left, height, width after the leading 0. A window at x 40 and y 30, 601 wide
  // and 429 high, gives 0,30,40,429,601.
  EXPECT_EQ(ini.ReadString("MamForm", "fEdi", ""),
            QString("0,%1,%2,%3,%4").arg(g.y()).arg(g.x()).arg(g.height()).arg(g.width()).toStdString());
  EXPECT_EQ(ini.ReadString("EdiForm", "Font", ""), "Courier New");
  EXPECT_EQ(ini.ReadString("EdiForm", "FontSize", ""), "12");
  EXPECT_EQ(ini.ReadString("VerForm", "Server", ""), "mirror1");
  EXPECT_EQ(ini.ReadString("VerForm", "NewVersion", ""), "3.1");
  // The alert editor's own fEdi lives in settings.ini and is not touched.
  EXPECT_EQ(platform::IniFile(platform::MainSettingsFile()).ReadString("MamForm", "fEdi", "-1"), "-1");

  // Opened again: the stored place, font and size come back.
  Edi3Form->Check1->trigger();
  ASSERT_NE(EdiForm, nullptr);
  EXPECT_EQ(EdiForm->pos(), g.topLeft());
  EXPECT_EQ(EdiForm->cbFont->currentText(), "Courier New");
  EXPECT_EQ(EdiForm->Memo1->font().pointSize(), 12);
  // The editor is still open here. Destroying the alert editor takes it along as a child, and the
  // global pointer has to become null with it.
  DestroyStartupForms();
  EXPECT_EQ(EdiForm, nullptr);
  // The program folder is global, so it is reset for the tests that follow.
  platform::SetProgramDir("");
}
