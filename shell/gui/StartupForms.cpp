#include "StartupForms.h"

#include "AboutBox.h"
#include "CalForm.h"
#include "Edi3Form.h"
#include "Form2.h"
#include "HeldMessages.h"
#include "MamForm.h"
#include "MessForm.h"
#include "MsgForm.h"
#include "PlanetForm.h"
#include "PolavenForm.h"
#include "ScreenPlace.h"
#include "SingleInstance.h"
#include "SingleWindow.h"
#include "UniForm.h"

void CreateStartupForms() {
  // The order matters: the message window reads the main window's colours
  // when it is made, and the main window's showing needs all ten.
  MamForm = new TMamForm();
  UniForm = new TUniForm();
  CreateMessForm();
  CalForm = new TCalForm();
  Edi3Form = MamForm->NewAlertEditor();
  PolavenForm = new TPolavenForm();
  Form2 = new TForm2();
  MsgForm = new TMsgForm();
  AboutBox = new TAboutBox();
  PlanetForm = new TPlanetForm();

  // The navigation window's About entry shows the program's box; closing the
  // navigation window frees its Celestial Body window (made again on next use).
  QObject::connect(PolavenForm, &TPolavenForm::AboutRequested, [] {
    if (AboutBox) AboutBox->exec();
  });
  PolavenForm->PlanetFormProvider = EnsurePlanetForm;
  QObject::connect(PolavenForm, &TPolavenForm::Closed, [] {
    platform::CloseAndFree({PlanetForm});
    PlanetForm = nullptr;
  });
}

void StartMainWindow() {
  // Boxes of the start come after the main window is on screen.
  platform::HeldMessages hold;
  CreateStartupForms();
  MamForm->show();
}

void AnswerLaterStarts(shell::DataFolderLock& lock) {
  QObject::connect(&lock, &shell::DataFolderLock::ShowRequested, [] {
    if (MamForm) platform::ShowInFront(MamForm);
  });
}

void DestroyStartupForms() {
  delete PlanetForm;
  delete AboutBox;
  delete MsgForm;
  delete Form2;
  delete PolavenForm;
  delete Edi3Form;
  delete CalForm;
  DestroyMessForm();
  delete UniForm;
  delete MamForm;
  PlanetForm = nullptr;
  AboutBox = nullptr;
  MsgForm = nullptr;
  Form2 = nullptr;
  PolavenForm = nullptr;
  Edi3Form = nullptr;
  CalForm = nullptr;
  UniForm = nullptr;
  MamForm = nullptr;
}

void CreateMessForm() {
  // The message window takes its colours from the main window's settings.
  MessForm = MamForm ? new TMessForm(MamForm->lbMessColor, MamForm->lbTextColor) : new TMessForm();
}

void DestroyMessForm() {
  delete MessForm;
  MessForm = nullptr;
}
