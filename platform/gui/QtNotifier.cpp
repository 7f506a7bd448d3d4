/*
 * Shows messages and questions as Qt message boxes over the active window and turns the button
 * chosen into the caller's answer; a box holds the caller until it is closed.
 */
#include "QtNotifier.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

void QtNotifier::ShowMessage(const std::string& text) {
  QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                           QString::fromStdString(text));
}

bool QtNotifier::AskYesNo(const std::string& text) {
  // Qt's default buttons here are Yes and No; anything but Yes gives false.
  return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationName(),
                               QString::fromStdString(text)) == QMessageBox::Yes;
}

Notifier::Reply QtNotifier::AskYesNoCancel(const std::string& text) {
  switch (QMessageBox::question(QApplication::activeWindow(), QApplication::applicationName(),
                                QString::fromStdString(text),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                QMessageBox::Yes)) {
    case QMessageBox::Yes:
      return Reply::Yes;
    case QMessageBox::No:
      return Reply::No;
    // Closing the box without a button also ends here, so it does not count as a No.
    default:
      return Reply::Cancel;
  }
}

void QtNotifier::Beep() { QApplication::beep(); }

}  // namespace platform
