#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "AlertEditor.h"
#include "AlertPresets.h"
#include "UnsavedWork.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QUrl;
class QVBoxLayout;

// The alert editor: a grid holding a working copy of the alert file and an
// entry panel below it. Created once at start, shown from the main window's
// menu, only hidden when closed. Its sources: creation and layout here, the
// grid and the file in Edi3FormGrid.cpp, the entry panel in Edi3FormPanel.cpp,
// the menu bar's commands in Edi3FormMenu.cpp, the entry aids in Edi3FormPresets.cpp.
class TEdi3Form : public QWidget, public platform::UnsavedWork {
  Q_OBJECT
 public:
  // What the editor takes from the main window that makes it; a part left
  // empty is not done (an editor on its own keeps its defaults).
  struct OwnerLinks {
    // The main window's memo: characters a line ([MamForm] Marks) and lines ([MamForm] Lines).
    std::function<int()> MemoLineWidth;
    std::function<int()> MemoLineCount;
    std::function<void(int width)> SetMemoLineWidth;
    std::function<void(int count)> SetMemoLineCount;
    // Opens the read-me; the desktop's program when empty.
    std::function<bool(const QUrl&)> OpenDocument;
  };

  explicit TEdi3Form(OwnerLinks links = {}, QWidget* parent = nullptr);

  // Components.
  QMenuBar* MainMenu1;
  QMenu* File1;
  QAction* Save1;
  QAction* Undo1;
  QAction* Print1;
  QAction* Show1;
  QAction* Close1;
  QMenu* Edit1;
  QAction* Copy1;
  QAction* Cut1;
  QAction* Paste1;
  QAction* Clear1;
  QMenu* Alerts1;
  QAction* Birthday1;
  QAction* NameDay1;
  QAction* WeddingDay1;
  QAction* Appointment1;
  QAction* Meeting1;
  QAction* ToDo1;
  QAction* ToGo1;
  QAction* TimeSync1;
  QAction* Check1;
  QAction* Search1;
  QAction* Advice1;
  QTableWidget* StringGrid1;
  QFrame* Panel1;
  QLineEdit* edNro;
  QCheckBox* cb1;
  QComboBox* cbx1;
  QLabel* lbWD;
  QCheckBox* cbWholeDay;
  QCheckBox* cb2;
  QDateEdit* DTPicker2;
  QLabel* lbWeekday;
  QCheckBox* cbEveryYear;
  QLabel* lbAlarm;
  QLineEdit* MaskEdit;
  QLabel* lbRepeats;
  QLineEdit* edMax;
  QSpinBox* UpDown1;
  QLabel* lbSound;
  QComboBox* cbxSound;
  QLabel* lbTime;
  QLineEdit* MaskEdit2;
  QLabel* lbMess;
  QLineEdit* edMess;
  QLabel* lbEmail;
  QLineEdit* edEmail;
  QLabel* lbYear;
  QLineEdit* edYear;
  QLineEdit* edMarks;
  QLineEdit* edLines;
  QPushButton* btNew;
  QPushButton* btChange;
  QPushButton* btDelete;
  QPushButton* btOK1;
  QPushButton* btClear1;
  QPushButton* btSound;
  QPushButton* btPgm;
  QPushButton* btTest;

  // Remembered panel defaults ([MamForm] Set), default alarm time and lead.
  std::string Set;
  QString mDay = "07:00";
  int iMeet = 15;

  // Grid access with the grid's own numbering: row 0 is the caption row,
  // data rows count from 1.
  int DataRowCount() const;
  QString Cells(int col, int row) const;
  void SetCells(int col, int row, const QString& text);
  // The current data row; 0 when none.
  int Row() const;
  void SetRow(int row);

  std::string BuildAlertLine();
  void PutLineInRow(int row, const std::string& line);
  std::string RowToLine(int row) const;
  // False when the file exists but cannot be read.
  bool LoadAlertFile();
  void ClearGridCells();
  void ClearFields();
  // True when the file was written.
  bool SaveAlertFile(int skipRow);
  void Settings();
  // The grid holds changes that no save has written.
  bool HasUnsavedWork() const override;

  // Handlers.
  void StringGrid1Click();
  void StringGrid1SelectCell(int col, int row);
  void btNewClick();
  void btChangeClick();
  void btClear1Click();
  void btDeleteClick();
  void btOK1Click();
  void Save1Click();
  void Undo1Click();
  void Print1Click();
  void Show1Click();
  void Close1Click();
  void Copy1Click();
  void Cut1Click();
  void Paste1Click();
  void Clear1Click();
  void Check1Click();
  void Search1Click();
  void Advice1Click();
  void cb1Click();
  void cb2Click();
  void DTPicker2Change();
  void edMarksChange();
  void edLinesChange();
  void edMessDblClick();

  // "Select Alert" presets, the sound test and the two file pickers.
  void Birthday1Click();
  void NameDay1Click();
  void WeddingDay1Click();
  void Appointment1Click();
  void Meeting1Click();
  void ToDo1Click();
  void ToGo1Click();
  void TimeSync1Click();
  QString AlarmTimeFromLead(int lead) const;
  int LeadMinutes() const;
  void btTestClick();
  void btSoundClick();
  void btPgmClick();
  // The picked file, or empty when cancelled; a dialog unless replaced.
  std::function<QString(const QString& caption, const QString& folder, const QString& filter)>
      PickFile;

  // Asks for the printer; a dialog unless replaced (tests print to a PDF file).
  std::function<bool(QPrinter&)> PrinterSetup;
  // The text editor and the search dialog come with their own windows.
  std::function<void(QWidget* owner)> OpenTextEditor;
  std::function<void(QWidget* owner)> OpenSearch;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateComponents();
  void CreateMenuBar(QVBoxLayout* layout);
  void CreatePresetMenu();
  void ApplyPreset(shell::AlertPreset preset);
  void RememberEntry();
  void ShowSearch();
  void FormCreate();
  void FormShow();
  void ConnectChanges();
  void SetDayWordMode(bool dayWord);
  void EnsureRowCount(int dataRows);
  // The last row holding anything; new alerts go after it.
  int LastUsedRow() const;
  std::vector<shell::AlertRow> Rows() const;
  shell::AlertRow RowAt(int row) const;

  OwnerLinks links_;
  bool large_ = false;
  QWidget* commands_ = nullptr;  // the column of New Alert, Into Grid, Delete and Save the Grid
  bool inLoad_ = false;
  int rowAtPress_ = -1;
  int selCol_ = 0, selRow_ = 0;
  QString clip_;
  // The open dialog keeps its last filter, as one shared dialog would.
  QString dialogFilter_;
  // The file's lines as the grid was filled, in the form a save writes them.
  std::vector<std::string> loaded_;
  // The grid as last loaded or saved.
  std::vector<shell::AlertRow> savedRows_;
};

// The program's alert editor; made at start by the main window, empty before.
extern TEdi3Form* Edi3Form;
