#pragma once
#include <QWidget>

// The alarm list window; its controls come with the alarm list.
class TCalForm : public QWidget {
 public:
  explicit TCalForm(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("CalForm"); }
};
