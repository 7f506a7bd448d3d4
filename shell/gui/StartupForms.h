#pragma once
// The program's start: the start-up windows in their fixed order. Each
// window's single instance is declared with its class.

// Creates the ten start-up windows in their fixed order; only the main window
// is shown, by the caller. The application owns them (they live to the end).
void CreateStartupForms();
// The program's start: creates the start-up windows and shows the main one.
void StartMainWindow();
namespace shell {
class DataFolderLock;
}
// A later start of the program on the same data folder brings the main
// window back: shown normal (also from the tray or minimized), raised, active.
// May come before the main window is made: that one shows itself.
void AnswerLaterStarts(shell::DataFolderLock& lock);
// Frees them again (tests).
void DestroyStartupForms();

// The alert message window is made between the line buffer and the alarm
// list, in the main window's colours when that exists.
void CreateMessForm();
void DestroyMessForm();
