#include "RivomatPrint.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "TextFile.h"

namespace {
PrintDialogFn& Dialog() {
  static PrintDialogFn fn;
  return fn;
}
}  // namespace

void SetPrintDialog(PrintDialogFn fn) { Dialog() = std::move(fn); }

bool ChoosePrinter(QPrinter& printer, QWidget* parent) {
  if (Dialog()) return Dialog()(printer, parent);
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

PrinterMetrics MetricsOf(QPrinter& printer) {
  PrinterMetrics m;
  m.dpiX = printer.logicalDpiX();
  m.dpiY = printer.logicalDpiY();
  m.pageHeight = static_cast<int>(printer.pageRect(QPrinter::DevicePixel).height());
  return m;
}

bool PrintItems(QPrinter& printer, const QString& title, const std::vector<rivomat::PrintItem>& items,
                const QString& fontFamily, std::vector<PaintedText>* painted) {
  printer.setDocName(title);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QFont font = painter.font();
  if (!fontFamily.isEmpty()) font.setFamily(fontFamily);
  font.setPointSize(9);
  painter.setFont(font);
  QFontMetrics fm(font, &printer);
  int page = 1;
  for (const rivomat::PrintItem& item : items) {
    while (page < item.page) {
      printer.newPage();
      ++page;
    }
    QString text = QString::fromStdString(platform::IsValidUtf8(item.text)
                                              ? item.text
                                              : platform::Cp1252ToUtf8(item.text));
    const int width = fm.horizontalAdvance(text);
    const int x = item.align == rivomat::Align::Right ? item.x - width : item.x;
    // Positions give the top of the text, as on the original printer canvas.
    painter.drawText(x, item.y + fm.ascent(), text);
    if (painted) painted->push_back({page, QRect(x, item.y, width, fm.height()), text});
  }
  painter.end();
  return true;
}
