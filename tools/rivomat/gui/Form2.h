#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;

// The "Replace" dialog of the file utility: old and new strings, stays on top.
class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);
  ~TForm2() override;

  QLineEdit* edOldStr;
  QLineEdit* edNewStr;
  QCheckBox* cbCase;
};

// The replace dialog's single instance, empty until created.
extern TForm2* Form2;
