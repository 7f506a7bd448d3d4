#pragma once
#include <QWidget>

// The navigation window; its controls come with the navigation work.
class TPolavenForm : public QWidget {
 public:
  explicit TPolavenForm(QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName("PolavenForm");
    setWindowTitle("Polaven");
  }
};
