// The alert editor's menu bar and its commands ("Select Alert" is in
// Edi3FormPresets.cpp, the file commands in Edi3FormGrid.cpp).
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DesktopOpen.h"
#include "Edi3Form.h"
#include "MenuBar.h"
#include "ShellActions.h"
#include "TextFit.h"

// Entries appear in the order they are made. The last three sit directly on the bar and have no
// menu of their own.
void TEdi3Form::CreateMenuBar(QVBoxLayout* layout) {
  using platform::NamedEntry;
  MainMenu1 = platform::MenuBarOnTop(layout, "MainMenu1");
  File1 = platform::NamedMenu(MainMenu1, "File1", "&File");
  Save1 = NamedEntry(File1, "Save1", "&Save");
  Undo1 = NamedEntry(File1, "Undo1", "&Undo Save");
  Print1 = NamedEntry(File1, "Print1", "&Print");
  Show1 = NamedEntry(File1, "Show1", "&Show <tab>");
  File1->addSeparator();
  Close1 = NamedEntry(File1, "Close1", "&Close");
  Edit1 = platform::NamedMenu(MainMenu1, "Edit1", "&Edit");
  Copy1 = NamedEntry(Edit1, "Copy1", "&Copy");
  Cut1 = NamedEntry(Edit1, "Cut1", "C&ut");
  Paste1 = NamedEntry(Edit1, "Paste1", "&Paste");
  Edit1->addSeparator();
  Clear1 = NamedEntry(Edit1, "Clear1", "Clear &Editor");
  Alerts1 = platform::NamedMenu(MainMenu1, "Alerts1", "Select &Alert");
  // Adds its entries to Alerts1, so that menu must exist by now. Their handlers are passed along
  // there, which is why they are absent from the connects below.
  CreatePresetMenu();
  Check1 = NamedEntry(MainMenu1, "Check1", "C&heck");
  Search1 = NamedEntry(MainMenu1, "Search1", "S&earch");
  Advice1 = NamedEntry(MainMenu1, "Advice1", "&Readme");

  connect(Save1, &QAction::triggered, this, &TEdi3Form::Save1Click);
  connect(Undo1, &QAction::triggered, this, &TEdi3Form::Undo1Click);
  connect(Print1, &QAction::triggered, this, &TEdi3Form::Print1Click);
  connect(Show1, &QAction::triggered, this, &TEdi3Form::Show1Click);
  connect(Close1, &QAction::triggered, this, &TEdi3Form::Close1Click);
  connect(Copy1, &QAction::triggered, this, &TEdi3Form::Copy1Click);
  connect(Cut1, &QAction::triggered, this, &TEdi3Form::Cut1Click);
  connect(Paste1, &QAction::triggered, this, &TEdi3Form::Paste1Click);
  connect(Clear1, &QAction::triggered, this, &TEdi3Form::Clear1Click);
  connect(Check1, &QAction::triggered, this, &TEdi3Form::Check1Click);
  connect(Search1, &QAction::triggered, this, &TEdi3Form::Search1Click);
  connect(Advice1, &QAction::triggered, this, &TEdi3Form::Advice1Click);
}

// Clipboard of one cell.

void TEdi3Form::Copy1Click() { clip_ = Cells(selCol_, selRow_); }

// clip_ belongs to the editor and is not the system clipboard. Before a cell has been selected the
// row is 0: the caption is copied, and SetCells leaves it in place.
void TEdi3Form::Cut1Click() {
  clip_ = Cells(selCol_, selRow_);
  SetCells(selCol_, selRow_, QString());
}

// clip_ is kept, so one text can be pasted into several cells; while it is empty, pasting empties
// the cell.
void TEdi3Form::Paste1Click() {
  SetCells(selCol_, selRow_, clip_);
  platform::FitGridToTexts(StringGrid1);
}

// Other commands.

void TEdi3Form::Close1Click() {
  // Staying to save keeps the window as it is.
  if (!close()) return;
  // Qt hides a widget when its window flags change, so this waits until the window has closed. The
  // next showing has a title bar, system menu and close button, without minimize and maximize.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void TEdi3Form::Check1Click() {
  if (OpenTextEditor) OpenTextEditor(this);
}

void TEdi3Form::Search1Click() {
  if (OpenSearch) OpenSearch(this);
}

void TEdi3Form::Advice1Click() {
  // The main window's opener goes first; an editor made without one uses the desktop's program.
  if (links_.OpenDocument) OpenReadme(links_.OpenDocument);
  else OpenReadme(platform::OpenWithDesktop);
}
