// Starts a download and quits while it runs: the program must end cleanly.
#include <QCoreApplication>
#include <QTimer>

#include "Folders.h"
#include "RateDownload.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  platform::DataDir = argv[2];
  auto* t = new kolvex::ThLataus("Valuta.txt", "Valuta.txt", QString::fromLocal8Bit(argv[1]));
  t->start(QThread::IdlePriority);
  QTimer::singleShot(300, &app, &QCoreApplication::quit);
  return app.exec();
}
