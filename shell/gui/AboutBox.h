#pragma once
#include <QDialog>

// The About box; its content comes with the version display.
class TAboutBox : public QDialog {
 public:
  explicit TAboutBox(QWidget* parent = nullptr) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle("About");
  }
};
