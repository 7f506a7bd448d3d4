/*
 * Gives the shell's windows three stateless helpers: one routes texts to the alert window, one
 * opens the read-me and reports trouble through the first, and one paints the program icon in
 * code.
 */
#include "ShellActions.h"

#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <filesystem>

#include "DesktopOpen.h"
#include "Folders.h"
#include "MessForm.h"
#include "Notifier.h"
#include "ResStrings.h"

namespace fs = std::filesystem;

void ShowInMessageWindow(const QString& Text) {
  if (MessForm) MessForm->ShowAlertMessage(Text);
  else platform::ShowMessage(Text.toStdString());
}

void OpenReadme(const std::function<bool(const QUrl&)>& open) {
  const std::string name = astro::ResStr(65205);
  const fs::path file = fs::path(platform::ProgramDir()) / name;
  // With an error code the check returns false instead of throwing, so a path that cannot be
  // examined is reported like a missing file.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    ShowInMessageWindow(QString::fromStdString(astro::ResStr(65149) + name));
    return;
  }
  platform::OpenFileOrTell(file.string(), open,
                           [](const std::string& text) { ShowInMessageWindow(QString::fromStdString(text)); });
}

QIcon ProgramIcon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(255, 255, 230));
  p.setPen(QPen(Qt::darkBlue, 2));
  p.drawEllipse(2, 2, 28, 28);
  // From the centre 16,16 the long hand goes 9 pixels up and the short one 7 to the right: three
  // o'clock.
  p.drawLine(16, 16, 16, 7);
  p.drawLine(16, 16, 23, 16);
  return QIcon(pm);
}
