#pragma once
// What the navigation windows share: their place in [PolavenForm], printing
// their own image and the help file.
#include <functional>
#include <vector>

#include "DesktopOpen.h"
#include "PrintText.h"

class QFont;
class QPrinter;
class QWidget;

namespace nav {

// Moves the window to the "flag,Top,Left" of Key; false when none is kept.
// The window's place goes back under Key however it goes away (platform::KeepPlace).
bool PlaceFromSettings(QWidget* Window, const char* Key);
// Keeps the window's place under Key while it is neither minimised nor maximised.
void SavePlace(QWidget* Window, const char* Key, bool Flag);
// Print dialog, then the window's image scaled to the page.
void PrintWindowImage(QWidget* Window);
// The window's image scaled to the page of an open printer (no dialog).
void PrintWindowImage(QWidget* Window, QPrinter& Printer);
// Draws a laid-out printout, each text in Font at its own point size.
void PrintTexts(QPrinter& Printer, const std::vector<PrintText>& Texts, const QFont& Font);
// Opens the navigation tools' help file with open (tests give a fake), or
// says it is missing or that no program opened it.
void OpenNavigationHelp(const std::function<bool(const QUrl&)>& open = platform::OpenWithDesktop);

}  // namespace nav
