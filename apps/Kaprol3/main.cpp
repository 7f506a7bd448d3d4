#include <QApplication>

#include "Folders.h"
#include "MamForm.h"
#include "QtNotifier.h"
#include "QtSoundPlayer.h"
#include "StartupForms.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kaprol3");
  // Closing the main window ends the program; hiding it to the tray does not.
  QApplication::setQuitOnLastWindowClosed(false);
  platform::SetProgramDir(QApplication::applicationDirPath().toStdString());
  platform::QtNotifier notifier;
  platform::SetNotifier(&notifier);
  platform::QtSoundPlayer player;
  platform::SetSoundPlayer(&player);

  CreateStartupForms();
  MamForm->show();
  int rc = app.exec();
  DestroyStartupForms();
  platform::SetSoundPlayer(nullptr);
  platform::SetNotifier(nullptr);
  return rc;
}
