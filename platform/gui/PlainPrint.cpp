/*
 * Joins the lines into one text document and prints it, with Qt breaking the pages.
 */
#include "PlainPrint.h"

#include <QFont>
#include <QPrinter>
#include <QStringList>
#include <QTextDocument>

void PrintPlainLines(QPrinter& printer, const std::vector<std::string>& lines) {
  QStringList text;
  for (const auto& l : lines) text << QString::fromStdString(l);
  QTextDocument doc;
  QFont font("Courier New");
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(9);
  doc.setDefaultFont(font);
  // Set as plain text, so "<b>" prints as typed.
  doc.setPlainText(text.join('\n'));
  doc.print(&printer);
}
