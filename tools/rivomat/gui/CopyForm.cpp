/*
 * Shows the window in which the target folder of a copy is picked, with the files already in that
 * folder and their number and size. FolderBoxes owns the choice of drive and folder and calls back
 * into Reread whenever the folder changes, so the file list follows without further wiring. Place,
 * drive and folder are read from the settings in the constructor and written back by
 * WriteSettings.
 */
#include "CopyForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTreeView>

#include "DriveHelpers.h"
#include "Folders.h"
#include "FolderBoxes.h"
#include "IniFile.h"
#include "RivomatCore.h"
#include "RivomatRun.h"
#include "TextFit.h"
#include "ScreenPlace.h"

TCopyForm* CopyForm = nullptr;

TCopyForm::TCopyForm(QWidget* parent) : QDialog(parent) {
  setObjectName("CopyForm");
  setWindowTitle("Copy to");
  setWindowFlags(Qt::Window);
  resize(292, 273);
  boxes_ = new FolderBoxes(this, "DriveComboBox2", "DirectoryListBox2");
  DriveComboBox2 = boxes_->drive;
  DirectoryListBox2 = boxes_->folders;
  DriveComboBox2->setGeometry(4, 4, 140, 22);
  DirectoryListBox2->setGeometry(4, 30, 140, 210);
  FileListBox2 = new QListWidget(this);
  FileListBox2->setObjectName("FileListBox2");
  FileListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Both lists end at the same height, 30 + 210 = 4 + 236 = 240, and the label starts 6 below.
  FileListBox2->setGeometry(148, 4, 140, 236);
  lbFiles = new QLabel("Files", this);
  lbFiles->setObjectName("lbFiles");
  lbFiles->setGeometry(4, 246, 284, 20);
  // Set once the file list and label exist, since Reread uses both, and before Restore below,
  // whose folder change gives the first listing.
  boxes_->changed = [this] { Reread(); };
  platform::FitToTexts(this);

  platform::IniFile ini(rivomat::SettingsFile());
  // The order is top, left, height, width, here and in WriteSettings. The present place serves as
  // the default when nothing usable is stored.
  rivomat::Geometry g{y(), x(), height(), width()};
  if (rivomat::ReadGeometry(ini.ReadString("CopyForm", "fCopy", ""), 4, g)) {
    resize(g.width, g.height);
  }
  platform::MoveOnScreen(this, QPoint(g.left, g.top));
  platform::KeepPlace(this, [this] { WriteSettings(); });
  boxes_->Restore(ini.ReadString("CopyForm", "Drive2", ""),
                  QString::fromStdString(ini.ReadString("CopyForm", "Directory2", "")),
                  QString::fromStdString(platform::ProgramDir()));
}

QString TCopyForm::Folder() const { return boxes_->Folder(); }

void TCopyForm::SetFolder(const QString& path) {
  // The folder list does not move the drive box by itself, so the drive is set first. If no entry
  // fits, the box keeps its choice and the folder is set all the same.
  boxes_->SetDrive(path);
  boxes_->SetFolder(path);
}

void TCopyForm::Reread() {
  std::string folder = Folder().toStdString();
  std::vector<std::string> names = rivomat::ListFiles(folder, "*.*");
  FillFileNames(FileListBox2, names);
  lbFiles->setText(QString::fromStdString(
      rivomat::FilesLabel(static_cast<int>(names.size()), platform::FolderSizeKB(folder))));
}

void TCopyForm::WriteSettings() {
  platform::IniValues values;
  const QPoint at = platform::FramePlace(this);
  // The place is left out when PlaceToStore refuses it; drive and folder are written in any case.
  if (platform::PlaceToStore(this))
    values.emplace_back("fCopy", rivomat::GeometryText({at.y(), at.x(), height(), width()}));
  values.emplace_back("Drive2", boxes_->Drive().toStdString());
  values.emplace_back("Directory2", Folder().toStdString());
  platform::IniFile(rivomat::SettingsFile()).RewriteSection("CopyForm", values);
}

void TCopyForm::closeEvent(QCloseEvent* e) {
  WriteSettings();
  QDialog::closeEvent(e);
}

TCopyForm::~TCopyForm() {
  // Cleared only when it points to this very window, so destroying another instance leaves the
  // pointer alone.
  if (CopyForm == this) CopyForm = nullptr;
}
