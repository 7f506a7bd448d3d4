#pragma once
#include <QString>
#include <QWidget>
#include <functional>

#include "SettingsDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "Settings" dialog: the observer's location, display options of the main
// window, the backup folder of the alert file and the program type. Shown
// non-modally, freed when closed.
class TSetForm : public QWidget {
  Q_OBJECT
 public:
  // What the dialog reads and sets in the main window and the navigation
  // window, given by the window that makes it; a part left empty is not done.
  struct OwnerLinks {
    std::function<int()> ExpandedHeight;  // the main window's expanded height
    std::function<void(int height)> SetExpandedHeight;
    // The UT time in the digital clock and the calendar's scroll bars.
    std::function<void(bool utc, bool calendarScroll)> ApplyClockOptions;
    // "S": the navigation window's place into the place list.
    std::function<void()> SavePlace;
    // The location (when it is written) into the navigation window.
    std::function<void(const shell::SettingsValues& values)> CopyLocation;
  };

  explicit TSetForm(QWidget* owner = nullptr, OwnerLinks links = {});
  ~TSetForm() override;

  QComboBox* cbxPlace;
  QPushButton* BitBtn1;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
  QLineEdit *edtHeight, *edtPressure, *edtTemperature;
  QCheckBox *cbUtc, *cbAlma, *cbMoonAz;
  QLineEdit* ediHeight;
  QCheckBox *cbMemo, *cbCalendar;
  QLabel* lbProgram;
  QPushButton* ChangeType1;
  QLineEdit* edPath;
  QLineEdit* edBackup;
  QPushButton* Button2;
  QPushButton* btnOk;

  void FormShow();
  void btnOkClick();
  void BitBtn1Click();
  void cbxPlaceChange();
  void ChangeType1Click();
  void Button2Click();
  void LoadPlaceList();
  void ApplyPlace(const QString& name);

  // The folder picker; empty when cancelled. A dialog unless replaced.
  std::function<QString(const QString& caption, const QString& startFolder)> PickFolder;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void CreateComponents();
  void ShowLocation(const shell::SettingsValues& v);
  shell::SettingsValues Values() const;

  OwnerLinks links_;
  QButtonGroup* latGroup_;
  QButtonGroup* lonGroup_;
  shell::SettingsValues opened_;  // as read when the dialog opened
  shell::ProgramTypeState type_;
};

// The open settings dialog; empty when none.
extern TSetForm* SetForm;

// Makes the dialog when there is none, owned by owner with its links, and
// shows it centred.
void ShowSettingsDialog(QWidget* owner, TSetForm::OwnerLinks links);
