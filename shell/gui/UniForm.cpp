/*
 * Wraps a single unwrapped text memo that fills its window edge to edge, so a stored line stays
 * one line on screen whatever its length.
 */
#include "UniForm.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TUniForm* UniForm = nullptr;

TUniForm::TUniForm(QWidget* parent) : QWidget(parent) {
  setObjectName("UniForm");
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(Memo1);
}
