/*
 * Prints laid-out texts: the printer's resolution, page size and text widths go into the layout,
 * and PrintItems paints the result. Measuring and painting both take their font from PrintFont, so
 * the computed columns fit the painted text. Choose the printer first, as the dialog can change
 * the resolution and page.
 */
#include "RivomatPrint.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "TextFile.h"

namespace {
// Built on first use; while it is empty, ChoosePrinter shows Qt's own dialog.
PrintDialogFn& Dialog() {
  static PrintDialogFn fn;
  return fn;
}

QFont PrintFont(const QString& fontFamily) {
  QFont font;
  if (!fontFamily.isEmpty()) font.setFamily(fontFamily);
  font.setPointSize(9);
  return font;
}

// Text that is not valid UTF-8 is read as Windows-1252, so a lone byte E4 prints as ä.
QString PrintText(const std::string& text) {
  return QString::fromStdString(platform::IsValidUtf8(text) ? text : platform::Cp1252ToUtf8(text));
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
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  m.pageHeight = static_cast<int>(page.height());
  m.pageWidth = static_cast<int>(page.width());
  return m;
}

rivomat::TextWidth PrintTextWidth(QPrinter& printer, const QString& fontFamily) {
  const QFontMetrics fm(PrintFont(fontFamily), &printer);
  // The metrics are copied into the function, which outlives this call.
  return [fm](const std::string& text) { return fm.horizontalAdvance(PrintText(text)); };
}

bool PrintItems(QPrinter& printer, const QString& title, const std::vector<rivomat::PrintItem>& items,
                const QString& fontFamily, std::vector<PaintedText>* painted) {
  printer.setDocName(title);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QFont font = PrintFont(fontFamily);
  painter.setFont(font);
  QFontMetrics fm(font, &printer);
  int page = 1;
  for (const rivomat::PrintItem& item : items) {
    // Pages only go forward, so items must come in page order; a step from 1 to 3 leaves page 2
    // blank.
    while (page < item.page) {
      printer.newPage();
      ++page;
    }
    QString text = PrintText(item.text);
    int width = fm.horizontalAdvance(text);
    if (item.maxWidth > 0 && width > item.maxWidth) {
      text = fm.elidedText(text, Qt::ElideMiddle, item.maxWidth);
      width = fm.horizontalAdvance(text);
    }
    // For right alignment item.x is the right edge: x 3000 and width 120 start at 2880. The width
    // is the one after shortening.
    const int x = item.align == rivomat::Align::Right ? item.x - width : item.x;
    // Positions give the top of the text, as on the original printer canvas.
    painter.drawText(x, item.y + fm.ascent(), text);
    if (painted) painted->push_back({page, QRect(x, item.y, width, fm.height()), text});
  }
  painter.end();
  return true;
}

bool PrintFileNames(QPrinter& printer, const QString& title, const std::string& folder,
                    const std::vector<std::string>& names, std::vector<PaintedText>* painted) {
  const PrinterMetrics m = MetricsOf(printer);
  const std::vector<rivomat::PrintItem> items =
      rivomat::FileNamesLayout(folder, rivomat::LookUpFiles(folder, names), m.dpiX, m.dpiY, m.pageHeight,
                               m.pageWidth, PrintTextWidth(printer));
  return PrintItems(printer, title, items, QString(), painted);
}
