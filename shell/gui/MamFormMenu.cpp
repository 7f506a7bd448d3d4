// The main window's popup menu and the windows it opens: the main window
// makes them and hands them what they need of it.
#include <QAction>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include "AboutBox.h"
#include "AlmForm.h"
#include "AlmanacForm.h"
#include "BckForm.h"
#include "ConvForm.h"
#include "EdiForm.h"
#include "Edi3Form.h"
#include "EggForm.h"
#include "Form2.h"
#include "Folders.h"
#include "Form3.h"
#include "MainForm.h"
#include "MamForm.h"
#include "MenuBar.h"
#include "MessForm.h"
#include "MonvelForm.h"
#include "MsgForm.h"
#include "Notifier.h"
#include "PlanetForm.h"
#include "PolavenForm.h"
#include "SetForm.h"
#include "SettingsDialog.h"
#include "ShellActions.h"
#include "SingleWindow.h"
#include "TimeForm.h"
#include "VantorForm.h"
#include "VerForm.h"

namespace {

// A window made from the menu belongs to the main window but stays a window.
template <class T, class... Links>
T* OwnedWindow(QWidget* owner, const Links&... links) {
  T* w = new T(owner, links...);
  // A widget with a parent and no window flag would be drawn inside the main window. A form that
  // already made itself a window keeps its own flags.
  if (!w->isWindow()) w->setWindowFlag(Qt::Window, true);
  return w;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The location of the settings into the navigation window's boxes.
void CopyLocationToNavigation(const shell::SettingsValues& v) {
  if (!PolavenForm) return;
  TPolavenForm* p = PolavenForm;
  // The pairs refer to the strings in v without copying them, so the array may not outlive v.
  const std::pair<QLineEdit*, const std::string&> edits[] = {
      {p->Edit1, v.latDeg},         {p->Edit2, v.latMin},
      {p->Edit3, v.lonDeg},         {p->Edit4, v.lonMin},
      {p->Edit5, v.dif},            {p->edtHeight, v.height},
      {p->edtTemperature, v.temperature}, {p->edtPressure, v.pressure}};
  for (const auto& [to, text] : edits) to->setText(Q(text));
  // In the two choices below, an unset north or west counts as false and checks RadioButton2 or
  // RadioButton4.
  p->cbxPlace->setCurrentText(Q(v.place));
  (v.north.value_or(false) ? p->RadioButton1 : p->RadioButton2)->setChecked(true);
  (v.west.value_or(false) ? p->RadioButton3 : p->RadioButton4)->setChecked(true);
}

// What the settings dialog reads and sets in the main window and the navigation window.
TSetForm::OwnerLinks SettingsLinks(TMamForm* form) {
  // The links hold the bare form pointer and read its fields at each call, so the form must
  // outlive them.
  TSetForm::OwnerLinks links;
  links.ExpandedHeight = [form] { return form->ExpandedHeight; };
  // Only stored here: the window takes this height the next time it is expanded.
  links.SetExpandedHeight = [form](int height) { form->ExpandedHeight = height; };
  links.ApplyClockOptions = [form](bool utc, bool calendarScroll) {
    // Set before ShowClockHHMM, which reads lbDigital to choose the time it shows.
    form->lbDigital = utc ? "1" : "0";
    form->lbUtc->setVisible(utc);
    form->ShowClockHHMM();
    form->CalendarScrollSetting = calendarScroll;
  };
  // PolavenForm is looked up at the time of the call, so a navigation window opened after the
  // links were made is found too.
  links.SavePlace = [] {
    if (PolavenForm) PolavenForm->SavePlace();
  };
  links.CopyLocation = [](const shell::SettingsValues& v) {
    CopyLocationToNavigation(v);
    // An open Alma shows the new place at once, not from the next minute on.
    if (AlmForm && AlmForm->isVisible()) AlmForm->RunAlmaOnce();
  };
  return links;
}

}  // namespace

// The menu belongs to the main window, and every entry and separator gets an object name by which
// it can be found. Most entries call a click method of this class; two pass nullptr and are
// connected by hand.
void TMamForm::CreatePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  auto entry = [this](const char* name, const char* caption, void (TMamForm::*click)()) {
    return platform::NamedEntry(PopupMenu1, name, caption, this, click);
  };
  auto separator = [this](const char* name) { PopupMenu1->addSeparator()->setObjectName(name); };
  Alarm1 = entry("Alarm1", "&Alarms", &TMamForm::Alarm1Click);
  Alma1 = entry("Alma1", "A&lma", &TMamForm::Alma1Click);
  Almanac1 = entry("Almanac1", "Alma&nac", &TMamForm::Almanac1Click);
  Kolvex1 = entry("Kolvex1", "Kol&vex", &TMamForm::Kolvex1Click);
  Convert1 = entry("Convert1", "&Conversions", &TMamForm::Convert1Click);
  EggClock1 = entry("EggClock1", "&EggClock", &TMamForm::EggClock1Click);
  Rivomat1 = entry("Rivomat1", "&Rivomat", &TMamForm::Rivomat1Click);
  Polaven1 = entry("Polaven1", "&Polaven", &TMamForm::Polaven1Click);
  Sprunta3 = entry("Sprunta3", "Sprun&ta3", &TMamForm::Sprunta3Click);
  separator("N1");
  Backup1 = entry("Backup1", "Bac&kup", &TMamForm::Backup1Click);
  Calendar1 = entry("Calendar1", "Alarm List", &TMamForm::Calendar1Click);
  CheckTime1 = entry("CheckTime1", "C&heck Time", &TMamForm::CheckTime1Click);
  separator("N3");
  Settings1 = entry("Settings1", "Settin&gs", &TMamForm::Settings1Click);
  StayOnTop1 = entry("StayOnTop1", "Sta&yOnTop", nullptr);
  StayOnTop1->setCheckable(true);
  // The slot needs the new checked state, which toggled carries and a click method without
  // arguments would not get.
  connect(StayOnTop1, &QAction::toggled, this, &TMamForm::SetStayOnTop);
  Close1 = entry("Close1", "C&lose", nullptr);
  // close is a method of QWidget that returns a bool, so it does not fit the click type of the
  // entry helper.
  connect(Close1, &QAction::triggered, this, &QWidget::close);
  separator("N2");
  Readme1 = entry("Readme1", "Hel&p", &TMamForm::Readme1Click);
  Update1 = entry("Update1", "&Update", &TMamForm::Update1Click);
  About1 = entry("About1", "A&bout", &TMamForm::About1Click);
}

// The editor reads and sets the memo's line width and count through these links, so the values
// stay in the main window alone. The links capture this and must not be called once the main
// window is gone.
TEdi3Form* TMamForm::NewAlertEditor() {
  TEdi3Form::OwnerLinks links;
  links.MemoLineWidth = [this] { return MemoLineWidth; };
  links.MemoLineCount = [this] { return MemoLineCount; };
  links.SetMemoLineWidth = [this](int width) { MemoLineWidth = width; };
  links.SetMemoLineCount = [this](int count) { MemoLineCount = count; };
  links.OpenDocument = [this](const QUrl& url) { return OpenDocument(url); };
  auto* editor = new TEdi3Form(std::move(links));
  editor->OpenTextEditor = OpenEdiForm;
  return editor;
}

// A free function, so that Polaven1Click can hand it over as a provider. Having no object of its
// own, it takes the global MamForm as the owner.
TPlanetForm* EnsurePlanetForm() {
  if (!PlanetForm) {
    PlanetForm = new TPlanetForm(MamForm);
    PlanetForm->setWindowFlag(Qt::Window, true);
  }
  return PlanetForm;
}

// Popup menu.

void TMamForm::Alarm1Click() {
  if (MessForm && MessForm->isVisible()) MessForm->hide();
  if (!Edi3Form) Edi3Form = NewAlertEditor();
  platform::ShowInFront(Edi3Form);
}

// EnsureAlmForm must come first, since both the run and the planet alerts use AlmForm untested.
void TMamForm::Alma1Click() {
  nav::OneObserverMessage oneMessage;  // the run and the planet alerts read one observer
  platform::ShowInFront(EnsureAlmForm());
  AlmForm->RunAlma();
  if (PlanetAlerts) RunPlanetAlerts("MOON");
}

// Makes the window at most once and leaves it hidden; FormShow calls this too, so the window is
// often there before the menu asks for it.
TAlmForm* TMamForm::EnsureAlmForm() {
  if (!AlmForm) {
    // Its creation and each showing follow a "portable.ini" beside the program as the settings dialog does.
    AlmForm = OwnedWindow<TAlmForm>(this, std::function<void()>([this] { FollowPortableMarker(); }));
    // The links are built anew at each call.
    AlmForm->ShowSettings = [this] { ShowSettingsDialog(this, SettingsLinks(this)); };
  }
  return AlmForm;
}

// Gives true to the first caller only, until the event loop runs again and the zero timer clears
// the flag. If creating and showing the Alma window both ask within one click, the first gets true
// and the second false, so the marker is followed once. While markerHeld_ is set, every caller is
// refused and no turn is used up. The timer is tied to this, so it cannot fire after the window is
// gone.
bool TMamForm::TakeMarkerTurn() {
  if (markerFollowed_ || markerHeld_) return false;
  markerFollowed_ = true;
  QTimer::singleShot(0, this, [this] { markerFollowed_ = false; });
  return true;
}

void TMamForm::FollowPortableMarker() {
  if (!TakeMarkerTurn()) return;
  const shell::MarkerFollow follow = shell::FollowPortableMarker(platform::ProgramDir());
  if (!follow.message.empty()) platform::ShowMessage(follow.message);
}

void TMamForm::CreateAlmanacForm() {
  if (AlmanacForm) return;
  AlmanacForm = OwnedWindow<TAlmanacForm>(this);
  // The button does nothing while there is no navigation window; this does not create one.
  AlmanacForm->ShowNavigationWindow = [] {
    if (PolavenForm) platform::ShowInFront(PolavenForm);
  };
}

void TMamForm::Almanac1Click() {
  CreateAlmanacForm();
  platform::ShowInFront(AlmanacForm);
}

void TMamForm::Kolvex1Click() { TMonvelForm::ShowWindow(this); }
void TMamForm::Convert1Click() { TConvForm::ShowWindow(this); }
// Once EggForm exists, AMClock1Second ticks it every second, also while it is hidden.
void TMamForm::EggClock1Click() {
  if (!EggForm) EggForm = OwnedWindow<TEggForm>(this);
  platform::ShowInFront(EggForm);
}
void TMamForm::Rivomat1Click() {
  // Set before the forms are made, so that a notice from their constructors already takes this
  // way. The companion windows are made, but not shown, before MainForm comes up.
  RouteRivomatNotices([](const char* text) { ShowMsg(QString::fromUtf8(text)); });
  if (!MainForm) MainForm = new TMainForm(this);
  if (!MsgForm) MsgForm = new TMsgForm(this);
  if (!Form2) Form2 = new TForm2(this);
  EnsureForm3(this);
  platform::ShowInFront(MainForm);
}
void TMamForm::Sprunta3Click() { OpenVantorForm(this); }
void TMamForm::Update1Click() {
  // Set at each opening; the update window can then close the main window without knowing its
  // class.
  TVerForm::ShowWindow(this)->CloseMainWindow = [this] { close(); };
}

void TMamForm::Polaven1Click() {
  if (!PolavenForm) PolavenForm = OwnedWindow<TPolavenForm>(this);
  // Set before the showing, so the window can ask for the planet window from the start. That may
  // already create PlanetForm, which is why it is tested again below before one is made.
  PolavenForm->PlanetFormProvider = EnsurePlanetForm;
  platform::ShowInFront(PolavenForm);
  // The navigation tool's hidden companions.
  if (!PlanetForm) PlanetForm = OwnedWindow<TPlanetForm>(this);
  PolavenForm->EnsureStarForm();
  PolavenForm->EnsureJupiterForm();
  PolavenForm->EnsureIdentifyForm();
  CreateAlmanacForm();
}

void TMamForm::Backup1Click() {
  if (!BckForm) BckForm = OwnedWindow<TBckForm>(this);
  platform::ShowInFront(BckForm);
}

void TMamForm::Settings1Click() {
  // The dialog follows the marker when it opens; the Alma window shown with it
  // says nothing again, also when the dialog's box ran the event loop meanwhile.
  const bool held = markerHeld_;
  // While held, TakeMarkerTurn refuses, so the Alma window's own call to FollowPortableMarker does
  // nothing. With the dialog already open no hold is set here.
  if (!SetForm || !SetForm->isVisible()) markerHeld_ = true;
  ShowSettingsDialog(this, SettingsLinks(this));
  // ShowAlmForm may be unset, and then only the dialog is shown.
  if (ShowAlmForm) ShowAlmForm();
  // The earlier value is put back, not plain false, so that a call nested in another does not end
  // the outer hold.
  markerHeld_ = held;
}

void TMamForm::CheckTime1Click() { TTimeForm::ShowWindow(this); }

void TMamForm::Readme1Click() { OpenReadme(OpenDocument); }

void TMamForm::About1Click() {
  if (!AboutBox) AboutBox = OwnedWindow<TAboutBox>(this);
  // exec returns only when the box is closed; the box itself is kept for the next time.
  AboutBox->exec();
}
