#pragma once
#include <QRect>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "RivomatCore.h"

class QPrinter;
class QWidget;

// The print dialog; tests replace it with one that sets up a PDF printer.
// True when the user confirmed.
using PrintDialogFn = std::function<bool(QPrinter& printer, QWidget* parent)>;
void SetPrintDialog(PrintDialogFn fn);  // empty: the platform's dialog
bool ChoosePrinter(QPrinter& printer, QWidget* parent);

struct PrinterMetrics {
  int dpiX = 300, dpiY = 300, pageHeight = 3300, pageWidth = 2550;
};
PrinterMetrics MetricsOf(QPrinter& printer);

// Where a text went on the paper, in printer dots.
struct PaintedText {
  int page = 1;
  QRect rect;
  QString text;
};

// The printed width of a text in the font PrintItems uses.
rivomat::TextWidth PrintTextWidth(QPrinter& printer, const QString& fontFamily = QString());

// Paints the items page by page (font size 9, the given face or the default);
// a text wider than its item's maxWidth loses its middle to "…". False when
// the document could not be started. painted, when given, gets every text
// painted.
bool PrintItems(QPrinter& printer, const QString& title, const std::vector<rivomat::PrintItem>& items,
                const QString& fontFamily = QString(), std::vector<PaintedText>* painted = nullptr);

// The file-name print of `names` in `folder` (their sizes and dates looked up
// there), laid out for the printer's resolution, page and font.
bool PrintFileNames(QPrinter& printer, const QString& title, const std::string& folder,
                    const std::vector<std::string>& names, std::vector<PaintedText>* painted = nullptr);
