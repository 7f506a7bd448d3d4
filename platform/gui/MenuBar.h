#pragma once
// Menu bars and menus whose entries are components with names.
#include <QAction>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QVBoxLayout;

namespace platform {

// A menu bar named name on top of layout's window.
QMenuBar* MenuBarOnTop(QVBoxLayout* layout, const char* name);
// A named drop-down menu of the bar.
QMenu* NamedMenu(QMenuBar* bar, const char* name, const QString& text);
// A named entry of a drop-down menu, or of the bar itself.
QAction* NamedEntry(QMenu* menu, const char* name, const QString& text);
QAction* NamedEntry(QMenuBar* bar, const char* name, const QString& text);

// A named entry of a menu or bar that runs receiver's click when chosen (no click: none).
template <class Menu, class Receiver>
QAction* NamedEntry(Menu* menu, const char* name, const QString& text, Receiver* receiver,
                    void (Receiver::*click)()) {
  QAction* a = NamedEntry(menu, name, text);
  if (click) QObject::connect(a, &QAction::triggered, receiver, click);
  return a;
}

}  // namespace platform
