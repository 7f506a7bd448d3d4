#pragma once
#include <QDialog>
#include <filesystem>
#include <functional>

#include "RivomatCore.h"
#include "RivomatRun.h"

class FolderBoxes;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeView;

// "Rivomat": bulk work on the files of one folder or a folder tree.
class TMainForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  QComboBox* DriveComboBox;
  QTreeView* DirectoryListBox;
  QGroupBox* gbOptions;
  QRadioButton* Options[rivomat::kOptionCount];
  QLabel* lbSearchStr;
  QLabel* lbDate;
  QLineEdit* edString;
  QDateEdit* DTPicker1;
  QListWidget* FileList;
  QLabel* lbFiles;
  QComboBox* cbxLbls;
  QCheckBox* cbAll;
  QPushButton* btClose;
  QPushButton* btCancel;
  QPushButton* btAll;
  QPushButton* btOk;

  QString Folder() const;
  void SetFolder(const QString& path);
  rivomat::Option SelectedOption() const { return option_; }
  // The file list's mask list.
  QString Mask() const { return mask_; }
  bool Running() const { return state_.running; }
  rivomat::RunState& State() { return state_; }
  // Tests inject copy failures here.
  platform::CopyOptions copyOptions;
  // Called after every file of a run (tests).
  std::function<void()> OnYield;
  // Flushes the file system of a folder the run wrote to (off the window's thread).
  std::function<void(const std::filesystem::path&)> FlushFolder;

  void OptionClick(rivomat::Option o);
  void OkClick();
  void SelectAll();
  void AllClick();
  void PrintFileNames();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void FolderChange();
  void FillFileList();
  void LabelChange();
  void ListSelectionChanged();
  void NameToSearch();
  std::vector<std::string> ListedNames() const;
  void WriteSettings();

  FolderBoxes* boxes_;
  QString mask_ = "*.*";
  rivomat::Option option_ = rivomat::Option::Find;
  rivomat::RunState state_;
  bool quietList_ = false;  // selection changes made by the window itself
};

// The file utility's single instance, empty until created.
extern TMainForm* MainForm;

class TForm3;
// The result window, created (owned by owner) when it does not exist yet.
TForm3* EnsureForm3(QWidget* owner);
// Timed notices of the file utility go to the program's notice window.
void RouteRivomatNotices(void (*show)(const char* utf8));
// The folder of the file utility's folder list; empty when its window does not exist.
QString RivomatFolder();
