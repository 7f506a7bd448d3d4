/*
 * Turns a plain label into a clickable one by attaching an event filter, owned by the label, that
 * runs the callback when the label receives a mouse release, whichever button it was.
 */
#include "LinkLabel.h"

#include <QEvent>
#include <QLabel>

namespace {
class ClickFilter : public QObject {
 public:
  ClickFilter(QObject* parent, std::function<void()> click) : QObject(parent), click_(std::move(click)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      click_();
      // The release ends here and the label itself does not process it.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> click_;
};
}  // namespace

QLabel* MakeLinkLabel(const QString& text, const char* name, QWidget* parent, std::function<void()> click) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setStyleSheet("color: blue; text-decoration: underline;");
  l->setCursor(Qt::PointingHandCursor);
  l->installEventFilter(new ClickFilter(l, std::move(click)));
  return l;
}
