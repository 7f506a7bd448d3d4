/*
 * Fits fonts chosen at design time to the user's desktop font. Growth is measured against 9 points
 * at 96 dpi, and a designed size is never reduced. Setting such a font also marks the widget,
 * which is how HasDesignedFont knows it later.
 */
#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "TextFit.h"

namespace platform {
namespace {

constexpr const char* kDesignedFont = "kaprolDesignedFont";
constexpr double kNormalPoints = 9;  // the desktop font most desktops start with
constexpr double kNormalDpi = 96;

double ScreenFontDpi() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->logicalDotsPerInch() : kNormalDpi;
}

}  // namespace

double AppFontPoints() {
  const QFont f = QApplication::font();
  if (f.pointSizeF() > 0) return f.pointSizeF();
  const QScreen* s = QGuiApplication::primaryScreen();
  // A font set in pixels reports no point size: 16 pixels at 96 dpi make 12 points.
  return f.pixelSize() * 72.0 / (s ? s->logicalDotsPerInch() : kNormalDpi);
}

double UserFontScale() { return std::max(1.0, AppFontPoints() / kNormalPoints * ScreenFontDpi() / kNormalDpi); }

QFont DesignedFont(const QFont& designed) {
  QFont f = designed;
  // Pixels ignore the screen, so the scale includes dpi; points leave it to Qt.
  if (designed.pixelSize() > 0) f.setPixelSize(std::max(designed.pixelSize(), qRound(designed.pixelSize() * UserFontScale())));
  else if (designed.pointSizeF() > 0)
    f.setPointSizeF(std::max(designed.pointSizeF(), designed.pointSizeF() * AppFontPoints() / kNormalPoints));
  return f;
}

void SetDesignedFont(QWidget* w, const QFont& designed) {
  w->setFont(DesignedFont(designed));
  w->setProperty(kDesignedFont, true);
}

bool HasDesignedFont(const QWidget* w) { return w->property(kDesignedFont).toBool(); }

}  // namespace platform
