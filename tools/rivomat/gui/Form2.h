#pragma once
#include <QDialog>

// The file utility's "Replace" dialog; its controls come with the file utility.
class TForm2 : public QDialog {
 public:
  explicit TForm2(QWidget* parent = nullptr) : QDialog(parent) {
    setObjectName("Form2");
    setWindowTitle("Replace");
  }
};
