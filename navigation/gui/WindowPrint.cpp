/*
 * Paints a picture of a widget onto one printer page, at its top left and as large as fits
 * undistorted.
 */
#include "WindowPrint.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

void PrintWindowImage(QWidget* Window, QPrinter& Printer) {
  const QPixmap image = Window->grab();
  QPainter painter(&Printer);
  const QRect page = painter.viewport();
  QSize size = image.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(page.topLeft(), size), image);
}

bool PrintWindowWithDialog(QWidget* Window) {
  QPrinter printer;
  QPrintDialog dialog(&printer, Window);
  // Leaves before any painter opens the printer, so a cancelled dialog prints nothing.
  if (dialog.exec() != QDialog::Accepted) return false;
  PrintWindowImage(Window, printer);
  return true;
}
