#pragma once
#include <QWidget>

// The Celestial Body window; its controls come with the navigation work.
class TPlanetForm : public QWidget {
 public:
  explicit TPlanetForm(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("PlanetForm"); }
};
