#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

// The timed notice window: shows a short text sized to its lines and hides
// itself after the hint-hide pause.
class TMsgForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMsgForm(QWidget* parent = nullptr);

  void ShowText(const QString& Text);
  void CloseForm();

  // The application's hint-hide pause in milliseconds; 0 keeps the window open.
  static int HintHidePause;

  QFrame* panMessage;
  QLabel* lbMes;
  QTimer* Timer1;
};

// The program's notice window, empty until created.
extern TMsgForm* MsgForm;

// Shows Text in the program's notice window (made when absent).
void ShowMsg(const QString& Text);
