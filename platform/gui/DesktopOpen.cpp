#include "DesktopOpen.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace platform {
namespace {

using Teller = std::function<void(const std::string&)>;

// Where a failure of the opener, known only when it ends, is told: set by
// OpenOrTell while its opener starts.
Teller* g_lateTell = nullptr;

std::string FailureReason(const QProcess& p, int exitCode, QProcess::ExitStatus status) {
  std::string reason = status == QProcess::NormalExit
                           ? "the opener ended with status " + std::to_string(exitCode)
                           : "the opener stopped";
  // Its own words, when it gave any: the last line it wrote.
  const QString said = QString::fromLocal8Bit(const_cast<QProcess&>(p).readAllStandardError()).trimmed();
  if (!said.isEmpty()) reason += ": " + said.split('\n').last().trimmed().toStdString();
  return reason;
}

}  // namespace

bool OpenWithDesktop(const QUrl& url) {
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (opener.isEmpty()) return QDesktopServices::openUrl(url);
  // No parent: an opener still running when the program ends is left to run
  // (a program it started must not go with us).
  auto* p = new QProcess;
  p->setProgram(opener);
  p->setArguments({url.isLocalFile() ? url.toLocalFile() : QString::fromUtf8(url.toEncoded())});
  p->setStandardOutputFile(QProcess::nullDevice());
  const Teller tell = g_lateTell ? *g_lateTell : Teller();
  QObject::connect(p, &QProcess::finished, p, [p, tell](int exitCode, QProcess::ExitStatus status) {
    if ((status != QProcess::NormalExit || exitCode != 0) && tell) tell(FailureReason(*p, exitCode, status));
    p->deleteLater();
  });
  p->start();
  if (!p->waitForStarted()) {
    delete p;
    return false;
  }
  return true;
}

bool OpenOrTell(const QUrl& url, const UrlOpener& open, const std::function<void(const std::string&)>& tell) {
  // A link is named without its query (a mail's subject and body).
  const QString what = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString(QUrl::RemoveQuery);
  const std::string told = "No program was found to open " + what.toStdString();
  Teller late = [tell, told](const std::string& reason) { tell(told + " (" + reason + ")"); };
  Teller* outer = g_lateTell;
  g_lateTell = &late;
  const bool opened = open(url);
  g_lateTell = outer;
  if (opened) return true;
  // The desktop gives no reason: a failed open means that no program for it started.
  tell(told);
  return false;
}

bool OpenFileOrTell(const std::string& file, const UrlOpener& open,
                    const std::function<void(const std::string&)>& tell) {
  return OpenOrTell(QUrl::fromLocalFile(QString::fromStdString(file)), open, tell);
}

}  // namespace platform
