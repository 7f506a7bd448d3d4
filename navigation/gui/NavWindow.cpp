/*
 * Gives windows a remembered place in the settings file, prints them as pictures or prints
 * laid-out texts, and opens the help file. PlaceFromSettings moves a window to its stored place
 * and also registers SavePlace under the same key, so one call covers both directions.
 */
#include "NavWindow.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <QWidget>
#include <string>

#include "Folders.h"
#include "IniFile.h"
#include "Notifier.h"
#include "PolavenSettings.h"
#include "ResStrings.h"
#include "ScreenPlace.h"

namespace nav {

bool PlaceFromSettings(QWidget* Window, const char* Key) {
  // The key is copied into the lambda because it runs later, when the caller's pointer may no
  // longer be valid. Registering before the early return below lets a window without a stored
  // place get one as well.
  platform::KeepPlace(Window, [Window, key = std::string(Key)] { SavePlace(Window, key.c_str(), false); });
  platform::IniFile ini(SettingsPath());
  int top = 0, left = 0;
  if (!ParseWindowPos(ini.ReadString(kPolavenSection, Key, "-1"), top, left)) return false;
  platform::MoveOnScreen(Window, QPoint(left, top));
  return true;
}

void SavePlace(QWidget* Window, const char* Key, bool Flag) {
  if (!platform::PlaceToStore(Window)) return;
  platform::IniFile ini(SettingsPath());
  const QPoint at = platform::FramePlace(Window);
  ini.WriteString(kPolavenSection, Key, WindowPosText(Flag, at.y(), at.x()));
}

void PrintWindowImage(QWidget* Window) {
  QPrinter printer;
  QPrintDialog dialog(&printer, Window);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintWindowImage(Window, printer);
}

void PrintWindowImage(QWidget* Window, QPrinter& Printer) {
  const QPixmap image = Window->grab();
  QPainter painter(&Printer);
  const QRect page = painter.viewport();
  QSize size = image.size();
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(page.topLeft(), size), image);
}

void PrintTexts(QPrinter& Printer, const std::vector<PrintText>& Texts, const QFont& Font) {
  QPainter painter(&Printer);
  int page = 1;
  for (const PrintText& t : Texts) {
    // Texts must come grouped by page. Each change of number starts one new sheet, so a step from
    // page 1 to page 3 gives no blank page between them.
    if (t.Page != page) {
      Printer.newPage();
      page = t.Page;
    }
    QFont f = Font;
    f.setPointSize(t.FontSize);
    painter.setFont(f);
    painter.drawText(t.X, t.Y, QString::fromStdString(t.Text));
  }
}

void OpenNavigationHelp(const std::function<bool(const QUrl&)>& open) {
  const std::string file = platform::ProgramDir() + "Polaven.hlp";
  if (QFileInfo::exists(QString::fromStdString(file)))
    platform::OpenFileOrTell(file, open, platform::ShowMessage);
  else
    platform::ShowMessage(astro::ResStr(65149) + file);
}

}  // namespace nav
