#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "BatchRun.h"
#include "TextEditor.h"
#include "UnsavedWork.h"

class QAction;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;

// The plain text editor: INI, text and batch files with a one-step backup.
class TEdiForm : public QWidget, public platform::UnsavedWork {
  Q_OBJECT
 public:
  explicit TEdiForm(QWidget* owner = nullptr);
  ~TEdiForm() override;

  QMenuBar* MainMenu1;
  QAction* Close1;
  QMenu* File1;
  QAction* IniFile1;
  QAction* TextFile1;
  QAction* BatFile1;
  QAction* MakeWav1;
  QAction* MakeLines1;
  QMenu* Change1;
  QAction* Copy1;
  QAction* Cut1;
  QAction* Paste1;
  QAction* Clear1;
  QAction* ShowTab;
  QAction* ShowWithout;
  QAction* ToNormal1;
  QAction* ToOfficial1;
  QAction* Save1;
  QAction* Undo1;
  QAction* Print1;
  QAction* Search1;

  QFrame* Panel1;
  QComboBox* cbFont;
  QComboBox* cbSize;
  QLabel* Label2;
  QLineEdit* edFname;
  QPlainTextEdit* Memo1;
  QFrame* Panel2;
  QProgressBar* ProgressBar1;
  QLabel* lbError;
  QLabel* Label1;

  QDialog* FindDialog1;
  QLineEdit* edFind;
  QPushButton* btFindNext;

  void IniFile1Click();
  void TextFile1Click();
  void BatFile1Click();
  void MakeWav1Click();
  void MakeLines1Click();
  void ShowTabClick();
  void ShowWithoutClick();
  // True when the text was written.
  bool Save1Click();
  void Undo1Click();
  void Print1Click();
  void Search1Click();
  void FindDialog1Find();
  void cbFontChange();
  void cbSizeChange();
  // The memo holds text not opened from or saved to a file.
  bool HasUnsavedWork() const override;

  // Asks for a file name; an empty result means cancelled. A dialog unless
  // replaced (tests answer directly).
  struct FileRequest {
    bool save = false;
    QString title, folder, filter, proposed;
  };
  std::function<QString(const FileRequest&)> AskFileName;
  // Asks for the printer; a dialog unless replaced (tests print to a PDF file).
  std::function<bool(QPrinter&)> PrinterSetup;
  // Sends plain text lines to the printer.
  std::function<void(QPrinter&, const std::vector<std::string>&)> PrintOut;

  // The batch file started last, while it runs.
  QPointer<editor::BatchRun> LastRun;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void CreateComponents();
  void FormCreate();
  void OpenFile(editor::OpenKind kind);
  void SetMemoText(const std::string& text);
  QString MemoQText() const;
  std::string MemoText() const;
  void Settings();

  std::optional<editor::LoadedFile> loaded_;  // the file the memo text came from
  std::string savedText_;                     // the memo as last opened or saved
};

// The editor window, while it exists.
extern TEdiForm* EdiForm;

// Creates the editor owned by owner when there is none and shows it.
void OpenEdiForm(QWidget* owner);
