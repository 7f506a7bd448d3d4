/*
 * Builds the small window for the old text, the new text and the case choice; it has no logic of
 * its own, and its fields are public for others to read.
 */
#include "Form2.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setObjectName("Form2");
  setWindowTitle("Replace");
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  resize(215, 140);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Replace", this));
  edOldStr = new QLineEdit(this);
  edOldStr->setObjectName("edOldStr");
  layout->addWidget(edOldStr);
  layout->addWidget(new QLabel("With", this));
  edNewStr = new QLineEdit(this);
  edNewStr->setObjectName("edNewStr");
  layout->addWidget(edNewStr);
  cbCase = new QCheckBox("Case insignificant", this);
  cbCase->setObjectName("cbCase");
  layout->addWidget(cbCase);
}

TForm2::~TForm2() {
  // Another instance may have taken the pointer, so it is cleared only if it is this one.
  if (Form2 == this) Form2 = nullptr;
}
