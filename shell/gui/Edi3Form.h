#pragma once
#include <QWidget>

// The alert editor; its controls come with the editor.
class TEdi3Form : public QWidget {
 public:
  explicit TEdi3Form(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("Edi3Form"); }
};
