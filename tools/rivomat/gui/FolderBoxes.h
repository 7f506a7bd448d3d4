#pragma once
#include <QAbstractItemView>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QTreeView;
class QWidget;

// A drive box (mount points) with its folder list, as both file utility
// windows use them. The folder is always an absolute path.
class FolderBoxes : public QObject {
  Q_OBJECT
 public:
  FolderBoxes(QWidget* parent, const QString& driveName, const QString& folderName);

  QComboBox* drive;
  QTreeView* folders;

  QString Folder() const { return folder_; }
  QString Drive() const;
  // Sets the drive box to the mount point holding path; false when none does.
  bool SetDrive(const QString& path);
  void SetFolder(const QString& path);
  // Called after every change of the folder.
  std::function<void()> changed;

  // Drive and folder from stored texts: a stored mount point that is not
  // ready, or anything else (an old drive letter), gives fallback's drive; a
  // stored folder that is not there gives fallback.
  void Restore(const std::string& drive, const QString& dir, const QString& fallback);

  // Mount point holding path.
  static QString MountOf(const QString& path);

 private:
  void DriveChange();
  // Scrolls the chosen folder into sight, its name from the start.
  void ShowChosen(const QModelIndex& i, QAbstractItemView::ScrollHint hint);
  void FolderChange(const QString& path);

  QFileSystemModel* model_;
  QString folder_;
  bool showFolder_ = false;
};

// Fills a file list with names as shown (DisplayName), each item holding its
// name's bytes (Qt::UserRole); in one insertion, so that a folder of many
// thousand files is listed at once.
void FillFileNames(QListWidget* list, const std::vector<std::string>& names);
