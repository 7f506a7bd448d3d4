#include "QtNotifier.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

void QtNotifier::ShowMessage(const std::string& text) {
  QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                           QString::fromStdString(text));
}

bool QtNotifier::AskYesNo(const std::string& text) {
  return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationName(),
                               QString::fromStdString(text)) == QMessageBox::Yes;
}

void QtNotifier::Beep() { QApplication::beep(); }

}  // namespace platform
