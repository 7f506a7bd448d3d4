#pragma once
class QPrinter;
class QWidget;

// The window's image, scaled to the printer's page.
void PrintWindowImage(QWidget* Window, QPrinter& Printer);
// The print dialog, then the image; false when called off.
bool PrintWindowWithDialog(QWidget* Window);
