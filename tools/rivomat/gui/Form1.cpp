#include "Form1.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ScreenPlace.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QDialog(parent) {
  setObjectName("Form1");
  setWindowTitle("Handled Folders and Files");
  setWindowFlags(Qt::Window);
  resize(326, 318);
  // The designed place is the frame's: its title bar stays on the screen.
  platform::MoveOnScreen(this, QPoint(392, 0));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Both bars always: a bar that came and went would lay the whole log out again.
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(Memo1);
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}
