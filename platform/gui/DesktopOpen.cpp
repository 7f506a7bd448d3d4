#include "DesktopOpen.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {

bool OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool OpenOrTell(const QUrl& url, const UrlOpener& open, const std::function<void(const std::string&)>& tell) {
  if (open(url)) return true;
  // The desktop gives no reason: a failed open means that no program for it
  // started. A link is named without its query (a mail's subject and body).
  const QString what = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString(QUrl::RemoveQuery);
  tell("No program was found to open " + what.toStdString());
  return false;
}

bool OpenFileOrTell(const std::string& file, const UrlOpener& open,
                    const std::function<void(const std::string&)>& tell) {
  return OpenOrTell(QUrl::fromLocalFile(QString::fromStdString(file)), open, tell);
}

}  // namespace platform
