/*
 * Shows one TUpdForm in a Qt event loop, with the program folder set first and a notifier
 * registered until the loop ends.
 */
#include <QApplication>

#include "Folders.h"
#include "QtNotifier.h"
#include "UpdForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("KapUpd");
  platform::SetProgramDir(QApplication::applicationDirPath().toStdString());
  platform::QtNotifier notifier;
  platform::SetNotifier(&notifier);
  TUpdForm form;
  form.show();
  const int rc = app.exec();
  platform::SetNotifier(nullptr);
  return rc;
}
