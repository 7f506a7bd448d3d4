#pragma once
#include <QDialog>

class FolderBoxes;
class QComboBox;
class QLabel;
class QListWidget;
class QTreeView;

// "Copy to": the target folder of "Copy Selected Files".
class TCopyForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCopyForm(QWidget* parent = nullptr);
  ~TCopyForm() override;

  QComboBox* DriveComboBox2;
  QTreeView* DirectoryListBox2;
  QListWidget* FileListBox2;
  QLabel* lbFiles;

  QString Folder() const;
  void SetFolder(const QString& path);
  // Lists the folder's files again.
  void Reread();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void WriteSettings();
  FolderBoxes* boxes_;
};

// The copy-to window's single instance, empty until created.
extern TCopyForm* CopyForm;
