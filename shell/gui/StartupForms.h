#pragma once

class TMamForm;
class TUniForm;
class TMessForm;
class TCalForm;
class TEdi3Form;
class TPolavenForm;
class TForm2;
class TAboutBox;
class TPlanetForm;

// Program-wide single instances, empty until created.
extern TMamForm* MamForm;
extern TUniForm* UniForm;
extern TMessForm* MessForm;
extern TCalForm* CalForm;
extern TEdi3Form* Edi3Form;
extern TPolavenForm* PolavenForm;
extern TForm2* Form2;
extern TAboutBox* AboutBox;
extern TPlanetForm* PlanetForm;
// The notice window's MsgForm is declared with its class (MsgForm.h).

// The Celestial Body window, created (owned by the main window) when absent.
TPlanetForm* EnsurePlanetForm();

// Creates the ten start-up windows in their fixed order; only the main window
// is shown, by the caller. The application owns them (they live to the end).
void CreateStartupForms();
// The program's start: creates the start-up windows and shows the main one.
void StartMainWindow();
// Frees them again (tests).
void DestroyStartupForms();
