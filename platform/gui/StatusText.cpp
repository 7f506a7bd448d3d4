#include "StatusText.h"

#include <QLabel>
#include <QStatusBar>

QLabel* AddStatusText(QStatusBar* bar) {
  auto* text = new QLabel(bar);
  text->setObjectName(bar->objectName() + "Text");
  text->setTextFormat(Qt::PlainText);  // the reasons quote what a server sent
  bar->addWidget(text, 1);
  return text;
}
