#pragma once
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "Sprunta3.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class TAboutBoxer;

// "Sprunta3 File Copy": keeps a copy of a folder tree up to date.
class TVantorForm : public QWidget {
  Q_OBJECT
 public:
  explicit TVantorForm(QWidget* owner = nullptr);
  ~TVantorForm() override;

  QMenuBar* MainMenu1;
  QAction* Exit1;
  QAction* Clear1;
  QAction* Cancel1;
  QAction* DeleteFrom1;
  QAction* DeleteTo1;
  QAction* SamePath1;
  QAction* About1;

  QLabel* Label1;
  QComboBox* FromBox;
  QPushButton* btPath;
  QLabel* Label2;
  QComboBox* ToFolder;
  QPushButton* btPath2;
  QCheckBox* SubBox;
  QLabel* Label3;
  QLineEdit* edFile;
  QLabel* Label4;
  QLineEdit* edPrev;
  QPushButton* btCopy;
  QLabel* Label5;
  QDateTimeEdit* DTPicker1;
  QLabel* lbWeekday;
  QLabel* lbTime;
  QListWidget* ListBox1;
  QLabel* lblNumberFound;
  QLabel* Label7;

  TAboutBoxer* AboutBoxer = nullptr;

  void btCopyClick();
  void FromBoxChange();
  void btPathClick();
  void btPath2Click();
  void DTPicker1Change();
  void Clear1Click();
  void Cancel1Click();
  void DeleteFrom1Click();
  void DeleteTo1Click();
  void SamePath1Click();
  void About1Click();

  bool Running() const { return running_; }
  bool CancelFlag = false;

  // Asks for a folder, starting in start; empty when cancelled. A dialog
  // unless replaced (tests answer directly).
  std::function<QString(const QString& start)> AskFolder;
  // The mount point of an absolute path.
  std::function<std::string(const std::string& path)> MountOf;
  // Called after every file and folder of a run (tests).
  std::function<void()> OnYield;
  // Flushes the target's file system at the end of a run (off the window's thread).
  std::function<void(const std::string& target)> FlushTarget;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void CreateComponents();
  void FormCreate();
  void Settings();
  void FolderDialog(QComboBox* box, QString& last);
  void DeleteHistory(QComboBox* box, const char* section);
  void RecordLastCopy(const std::string& fromText, const std::string& toText);
  void ShowLastCopy(const QDateTime& when, const QString& time);
  void HideLastCopy();
  void WarnSettings();

  platform::IniFile ini_;
  bool running_ = false;
  bool settingsWarned_ = false;
  QString lastFrom_, lastTo_;
};

// The copy tool's window, once made.
extern TVantorForm* VantorForm;

// Creates the window owned by owner when there is none and shows it.
void OpenVantorForm(QWidget* owner);
