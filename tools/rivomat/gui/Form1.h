#pragma once
#include <QDialog>

class QPlainTextEdit;

// "Handled Folders and Files": the log of a subfolder run.
class TForm1 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;
  QPlainTextEdit* Memo1;
};

// The log window's single instance, empty until created.
extern TForm1* Form1;
