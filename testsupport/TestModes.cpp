// How the window text tests run: the application font scales they take, and
// the pictures of the windows they open.
#include "TextFitCheck.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

namespace testsupport {

void SaveWindowShots(const std::string& testName) {
  const QString folder = qEnvironmentVariable("KAPROL_WINDOW_SHOTS");
  if (folder.isEmpty() || QGuiApplication::platformName() != "xcb") return;
  QDir().mkpath(folder);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || qobject_cast<QMenu*>(w) || w->windowType() == Qt::Popup) continue;
    QApplication::processEvents();
    // Drawn by the window itself: a screen capture would show what other
    // windows cover, as no window manager brings the window in front.
    const QString name = QString("%1/%2-%3-%4x%5.png")
                             .arg(folder, QString::fromStdString(testName).replace('/', '_'), w->objectName())
                             .arg(w->width())
                             .arg(w->height());
    w->grab().save(name);
  }
}

std::string ShotName(const std::string& state) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? info->name() : "window";
  if (const QScreen* s = QGuiApplication::primaryScreen(); s && qRound(s->logicalDotsPerInch()) != 96)
    name += "-FontDpi" + std::to_string(qRound(s->logicalDotsPerInch()));
  if (const QScreen* s = QGuiApplication::primaryScreen(); s && s->size() != QSize(1600, 1200))
    name += "-Screen" + std::to_string(s->size().width()) + "x" + std::to_string(s->size().height());
  return state.empty() ? name : name + "-" + state;
}

std::string FontScaleName(const ::testing::TestParamInfo<double>& p) {
  return p.param == 1.0 ? std::string("DefaultFont") : "Font" + std::to_string(qRound(p.param * 100));
}

ScaledAppFont::ScaledAppFont(double scale) : original_(QApplication::font()) {
  QFont f = original_;
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * scale);
  else f.setPixelSize(qRound(f.pixelSize() * scale));
  QApplication::setFont(f);
}

ScaledAppFont::~ScaledAppFont() { QApplication::setFont(original_); }

}  // namespace testsupport
