/*
 * Builds menu bars, menus and entries that carry an object name, by which they can be found later;
 * their Qt parents own what is returned.
 */
#include "MenuBar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace platform {

QMenuBar* MenuBarOnTop(QVBoxLayout* layout, const char* name) {
  // The layout must already belong to a widget, which becomes the bar's parent.
  auto* bar = new QMenuBar(layout->parentWidget());
  bar->setObjectName(name);
  layout->setMenuBar(bar);
  return bar;
}

QMenu* NamedMenu(QMenuBar* bar, const char* name, const QString& text) {
  QMenu* menu = bar->addMenu(text);
  menu->setObjectName(name);
  return menu;
}

QAction* NamedEntry(QMenu* menu, const char* name, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setObjectName(name);
  return a;
}

QAction* NamedEntry(QMenuBar* bar, const char* name, const QString& text) {
  QAction* a = bar->addAction(text);
  a->setObjectName(name);
  return a;
}

}  // namespace platform
