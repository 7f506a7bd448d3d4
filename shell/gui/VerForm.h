#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "UpdateCheck.h"

class QLabel;
class QRadioButton;
class QStatusBar;
class QUrl;

// "Kaprol3 Update": asks the chosen mirror whether a newer release exists,
// downloads and verifies it and hands over to the updater. Frees itself when
// closed. The transfers never stop the clock or the alerts.
class TVerForm : public QWidget {
  Q_OBJECT
 public:
  explicit TVerForm(QWidget* owner = nullptr);
  ~TVerForm() override;

  // Creates the single window when there is none and shows it in front.
  static TVerForm* ShowWindow(QWidget* owner);

  QRadioButton* rbMirror1;
  QRadioButton* rbMirror2;
  QRadioButton* rbMirror3;
  QLabel* lbThisVersion;
  QLabel* lbVersion2;
  QLabel* lbVersion;
  QLabel* lbHttp;
  QLabel* lbLoadZip;
  QStatusBar* StatusBar1;

  shell::UpdateCheck& Check() { return *check_; }

  void CheckVersion();
  void MirrorClick(int index);
  void lbHttpClick();
  void lbLoadZipClick();

  // Opens the description page; tests put a fake here.
  std::function<bool(const QUrl&)> OpenLink;
  // Ends the main program after the handover; set by the main window, tests put a fake here.
  std::function<void()> CloseMainWindow;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void ShowMirror(int index, bool picked);
  void CheckDone(shell::CheckOutcome outcome);
  void DownloadDone(bool ok);
  shell::UpdateCheck* check_;
  QRadioButton* mirrors_[3];
};

// The open update window; empty when none is open.
extern QPointer<TVerForm> VerForm;
