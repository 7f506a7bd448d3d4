/*
 * Keeps a drive box and a folder tree in step with one current folder, folder_. Clicks, keyboard
 * moves, drive changes and calls from outside all end in FolderChange, which stores the path and
 * then calls changed. Because the file system model loads in the background, the constructor's
 * handlers open and centre the chosen folder again as its data arrives. FillFileNames is a
 * separate helper for the file lists beside the tree.
 */
#include "FolderBoxes.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTreeView>

#include "DriveHelpers.h"
#include "TextFile.h"

FolderBoxes::FolderBoxes(QWidget* parent, const QString& driveName, const QString& folderName)
    : QObject(parent) {
  drive = new QComboBox(parent);
  drive->setObjectName(driveName);
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
    if (s.isValid()) drive->addItem(s.rootPath(), s.rootPath());
  // MountOf falls back to "/", so the box must have that entry for SetDrive to find it.
  if (drive->findData(QStringLiteral("/")) < 0) drive->insertItem(0, "/", "/");

  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setRootPath("/");
  folders = new QTreeView(parent);
  folders->setObjectName(folderName);
  folders->setModel(model_);
  // Column 0 holds the name; the others, such as size and date, are hidden.
  for (int c = 1; c < model_->columnCount(); ++c) folders->hideColumn(c);
  folders->header()->hide();
  // Whole names: the column is as wide as its widest shown name, and a name
  // wider than the list scrolls into view.
  folders->header()->setStretchLastSection(false);
  folders->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  folders->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  // The model reads folders in the background: open the way to the folder as it arrives.
  connect(model_, &QFileSystemModel::directoryLoaded, this, [this] {
    QModelIndex i = model_->index(folder_);
    if (!i.isValid()) return;
    for (QModelIndex up = i.parent(); up.isValid(); up = up.parent()) folders->expand(up);
    // Without the blocker currentChanged would call FolderChange again and report a change
    // although the folder is the same.
    QSignalBlocker quiet(folders->selectionModel());
    folders->setCurrentIndex(i);
  });
  // The model sorts what arrived later; keep the chosen folder in sight until the user acts.
  connect(model_, &QFileSystemModel::layoutChanged, this, [this] {
    if (showFolder_) ShowChosen(model_->index(folder_), QAbstractItemView::PositionAtCenter);
  });
  // From the first mouse press on, late sorting no longer pulls the list back to the chosen
  // folder; SetFolder turns this on again.
  connect(folders, &QTreeView::pressed, this, [this] { showFolder_ = false; });
  connect(drive, &QComboBox::activated, this, [this] { DriveChange(); });
  // One click opens a folder, as does a change by keyboard.
  connect(folders, &QTreeView::clicked, this,
          [this](const QModelIndex& i) { FolderChange(model_->filePath(i)); });
  // A click on another folder comes through both currentChanged and clicked, so changed may run
  // twice for it. A click on the current folder comes through clicked alone.
  connect(folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) {
            if (i.isValid()) FolderChange(model_->filePath(i));
          });
}

QString FolderBoxes::MountOf(const QString& path) {
  QStorageInfo s(path);
  return s.isValid() ? s.rootPath() : QStringLiteral("/");
}

QString FolderBoxes::Drive() const { return drive->currentData().toString(); }

bool FolderBoxes::SetDrive(const QString& path) {
  int i = drive->findData(MountOf(path));
  if (i < 0) return false;
  // Only the box is moved here; the folder stays as it is until SetFolder is called.
  QSignalBlocker quiet(drive);
  drive->setCurrentIndex(i);
  return true;
}

void FolderBoxes::Restore(const std::string& stored, const QString& dir, const QString& fallback) {
  bool noDisk = false;
  // The tests run from left to right, so stored[0] is read only when the text is not empty. A text
  // like "C:" fails at the slash and leads to the fallback's drive.
  if (stored.empty() || stored[0] != '/' || !platform::DriveReady(stored, noDisk) ||
      !SetDrive(QString::fromStdString(stored)))
    SetDrive(fallback);
  SetFolder(!dir.isEmpty() && QFileInfo(dir).isDir() ? dir : fallback);
}

void FolderBoxes::DriveChange() { SetFolder(Drive()); }

void FolderBoxes::SetFolder(const QString& path) {
  QString abs = QDir(path).absolutePath();
  // The tree starts at the mount point, so folders outside it are not shown.
  folders->setRootIndex(model_->index(MountOf(abs)));
  {
    // Blocks currentChanged for the whole selection, so that the FolderChange at the end is the
    // only report of the new folder.
    QSignalBlocker quiet(folders->selectionModel());
    QModelIndex i = model_->index(abs);
    for (QModelIndex up = i.parent(); up.isValid(); up = up.parent()) folders->expand(up);
    folders->setCurrentIndex(i);
    ShowChosen(i, QAbstractItemView::EnsureVisible);
  }
  showFolder_ = true;
  FolderChange(abs);
}

void FolderBoxes::ShowChosen(const QModelIndex& i, QAbstractItemView::ScrollHint hint) {
  folders->scrollTo(i, hint);
  // A long name shows from its start, beside its branch mark.
  QScrollBar* across = folders->horizontalScrollBar();
  // Moves the name's left edge to one indentation from the border: at scroll value 50, with the
  // name at 30 and an indentation of 20, the new value is 50 + 30 - 20 = 60. The bar itself keeps
  // the value within its range.
  across->setValue(across->value() + folders->visualRect(i).left() - folders->indentation());
}

void FolderBoxes::FolderChange(const QString& path) {
  // Stored before the call, because the callback may ask Folder() for the new path.
  folder_ = path;
  if (changed) changed();
}

void FillFileNames(QListWidget* list, const std::vector<std::string>& names) {
  list->clear();
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(names.size()));
  for (const std::string& n : names) shown.append(QString::fromStdString(platform::DisplayName(n)));
  list->addItems(shown);
  // The shown text may differ from the name's bytes, so files must be addressed by this data. Row
  // i matches names[i] only while the list does not sort its items.
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setData(Qt::UserRole, QByteArray::fromStdString(names[static_cast<std::size_t>(i)]));
}
