#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QFileSystemModel;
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

  // Mount point holding path.
  static QString MountOf(const QString& path);

 private:
  void DriveChange();
  void FolderChange(const QString& path);

  QFileSystemModel* model_;
  QString folder_;
};
