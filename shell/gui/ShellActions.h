#pragma once
// What several of the clock shell's windows do alike: they include this, not
// each other.
#include <QIcon>
#include <QString>
#include <functional>

class QUrl;

// Shows a text in the alert message window (a message box before it exists).
void ShowInMessageWindow(const QString& Text);

// Opens the read-me beside the program with open; a missing file, or one that
// no program opened, is told in the alert message window.
void OpenReadme(const std::function<bool(const QUrl&)>& open);

// The program's clock face: the main window's and the tray's icon, the About box's picture.
QIcon ProgramIcon();
