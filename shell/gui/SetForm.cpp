/*
 * Fills the settings dialog from the main settings file each time the program shows it, lets the
 * place list, folder picker and type button alter it, and writes it back on Ok. FormShow keeps
 * what it read in opened_; Values lays the widgets' contents over a copy of that, so whatever has
 * no widget keeps its value as read. ApplyPlace and btnOkClick both work on such a copy. Results
 * for other windows go out through the callbacks in links_, each tested before use. Changing the
 * program type does not wait for Ok.
 */
#include "SetForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>

#include "Folders.h"
#include "IniFile.h"
#include "Notifier.h"
#include "PlaceList.h"
#include "ResStrings.h"
#include "ShellActions.h"
#include "SingleWindow.h"
#include "TextFit.h"

// Set by ShowSettingsDialog and emptied by the destructor, so after a close the next call builds a
// fresh dialog.
TSetForm* SetForm = nullptr;

namespace {

// Numbers of texts fetched through astro::ResStr when a message or caption is needed.
constexpr int kSelectFolder = 65124;
constexpr int kFileNotFound = 65149;
constexpr int kDirectoryError = 65214;
constexpr int kPlaceFile = 65204;
const char* const kHelpPathMoved =
    "The path of the help files changed\nand they must be copied to the new place";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// An exclusive group refuses to leave its checked button unchecked, so exclusivity is lifted while
// both are set. With no value both end up off; with false, such as north = false, RadioButton1
// goes off and RadioButton2 on.
void SetChecked(QButtonGroup* group, QRadioButton* on, QRadioButton* off,
                const std::optional<bool>& first) {
  group->setExclusive(false);
  on->setChecked(first.value_or(false));
  off->setChecked(first.has_value() && !*first);
  group->setExclusive(true);
}

// The reverse of SetChecked: neither button on gives no value, so an unset half of the globe stays
// unset instead of turning into south or east.
std::optional<bool> Checked(const QRadioButton* first, const QRadioButton* second) {
  if (first->isChecked()) return true;
  if (second->isChecked()) return false;
  return std::nullopt;
}

}  // namespace

// While a dialog is open, a second call only brings it forward; the owner and links of that call
// are dropped.
void ShowSettingsDialog(QWidget* owner, TSetForm::OwnerLinks links) {
  if (!SetForm) SetForm = new TSetForm(owner, std::move(links));
  platform::ShowInFront(SetForm);
}

TSetForm::TSetForm(QWidget* owner, OwnerLinks links) : QWidget(owner), links_(std::move(links)) {
  setObjectName("SetForm");
  // Having an owner would make this a child drawn inside it; the flag keeps it a window of its
  // own, still freed along with the owner.
  setWindowFlag(Qt::Window, true);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Settings");
  setFixedSize(440, 472);
  PickFolder = [this](const QString& caption, const QString& start) {
    return QFileDialog::getExistingDirectory(this, caption, start);
  };
  CreateComponents();
}

// The test matters for a dialog made directly through the constructor: its end must not empty the
// pointer to another one.
TSetForm::~TSetForm() {
  if (SetForm == this) SetForm = nullptr;
}

// Every widget gets this dialog as parent, which frees it. The helpers place widgets by fixed
// pixels; labels sit 3 pixels lower than the row's y to line up with the text in the fields, which
// are 23 high.
void TSetForm::CreateComponents() {
  auto label = [this](const QString& text, int x, int y) {
    auto* l = new QLabel(text, this);
    l->move(x, y + 3);
    return l;
  };
  auto edit = [this](const char* name, int x, int y, int w, const char* hint = nullptr) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 23);
    if (hint) e->setToolTip(QString::fromUtf8(hint));
    return e;
  };
  auto radio = [this](const char* name, const QString& text, int x, int y) {
    auto* r = new QRadioButton(text, this);
    r->setObjectName(name);
    r->setGeometry(x, y, 70, 23);
    return r;
  };
  auto check = [this](const char* name, const QString& text, int x, int y, int w) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(name);
    c->setGeometry(x, y, w, 23);
    return c;
  };

  label("Location", 10, 10);
  cbxPlace = new QComboBox(this);
  cbxPlace->setObjectName("cbxPlace");
  cbxPlace->setEditable(true);
  // Without this, pressing Enter in the editable box would add the typed text to the list.
  cbxPlace->setInsertPolicy(QComboBox::NoInsert);
  cbxPlace->setMaxVisibleItems(16);
  cbxPlace->lineEdit()->setMaxLength(20);
  cbxPlace->setToolTip("Kirjaa QTH tai valitse pudotusvalikosta");
  cbxPlace->setGeometry(110, 10, 180, 23);
  BitBtn1 = new QPushButton("S", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setToolTip("Save to file");
  BitBtn1->setGeometry(296, 10, 26, 23);

  label("Latitude", 10, 42);
  Edit1 = edit("Edit1", 110, 42, 40, "Degrees");
  label("o", 152, 38);
  Edit2 = edit("Edit2", 162, 42, 56, "Minuutteja");
  label("'", 220, 42);
  RadioButton1 = radio("RadioButton1", "North", 240, 42);
  RadioButton2 = radio("RadioButton2", "South", 320, 42);
  // All four radio buttons share one parent, and Qt would treat them as a single exclusive set:
  // choosing East would clear North. The two groups keep latitude and longitude apart, and
  // SetChecked needs them to lift exclusivity.
  latGroup_ = new QButtonGroup(this);
  latGroup_->addButton(RadioButton1);
  latGroup_->addButton(RadioButton2);

  label("Longitude", 10, 72);
  Edit3 = edit("Edit3", 110, 72, 40, "Degrees");
  label("o", 152, 68);
  Edit4 = edit("Edit4", 162, 72, 56, "Minuutteja");
  label("'", 220, 72);
  RadioButton3 = radio("RadioButton3", "West", 240, 72);
  RadioButton4 = radio("RadioButton4", "East", 320, 72);
  lonGroup_ = new QButtonGroup(this);
  lonGroup_->addButton(RadioButton3);
  lonGroup_->addButton(RadioButton4);

  label("Height", 10, 102);
  edtHeight = edit("edtHeight", 110, 102, 56);
  label("m", 170, 102);
  label("Pressure", 10, 130);
  edtPressure = edit("edtPressure", 110, 130, 56, "Millibaareja");
  label("mb", 170, 130);
  label("Temperature", 10, 158);
  edtTemperature = edit("edtTemperature", 110, 158, 56, "Kokonaisluku asteita");
  label("o", 170, 154);
  label("C", 178, 158);
  label("Utc - Local Time", 10, 186);
  Edit5 = edit("Edit5", 110, 186, 56, "Ero tunteina");
  label("hours", 170, 186);

  cbUtc = check("cbUtc", "UT time in digital clock", 240, 102, 190);
  cbAlma = check("cbAlma", "Show Alma", 240, 130, 190);
  cbMoonAz = check("cbMoonAz", "Moon azimuth in degrees", 240, 158, 190);

  label("Height of Calendar and Memo", 10, 222);
  ediHeight = edit("ediHeight", 200, 222, 56);
  label("ScrollBars in functions", 10, 252);
  cbMemo = check("cbMemo", "Memo", 200, 252, 80);
  cbMemo->setChecked(true);
  cbCalendar = check("cbCalendar", "Calendar", 290, 252, 100);

  label("Program type", 10, 290);
  lbProgram = new QLabel(this);
  lbProgram->setObjectName("lbProgram");
  lbProgram->setGeometry(110, 293, 100, 18);
  ChangeType1 = new QPushButton("&Change type", this);
  ChangeType1->setObjectName("ChangeType1");
  ChangeType1->setGeometry(220, 288, 110, 26);

  label("Path of the files", 10, 322);
  edPath = edit("edPath", 10, 344, 420);
  // Only shows the data folder, which changes here through ChangeType1Click alone.
  edPath->setReadOnly(true);
  label("Path of the backup", 10, 376);
  edBackup = edit("edBackup", 10, 398, 384);
  Button2 = new QPushButton("...", this);
  Button2->setObjectName("Button2");
  Button2->setToolTip("Avaa haluttu kansio ja * tiedostona");
  Button2->setGeometry(400, 398, 30, 23);

  btnOk = new QPushButton("&Ok", this);
  btnOk->setObjectName("btnOk");
  btnOk->setGeometry(340, 434, 90, 30);
  btnOk->setDefault(true);

  // textEdited comes from typing only, not from setCurrentText. That lets FormShow and
  // LoadPlaceList set the place name without a lookup overwriting the coordinates just shown.
  connect(cbxPlace->lineEdit(), &QLineEdit::textEdited, this, &TSetForm::cbxPlaceChange);
  // A name picked from the list is looked up as it stands, while typed text first passes through
  // PlaceNameFromText.
  connect(cbxPlace, &QComboBox::textActivated, this, [this](const QString& item) {
    if (!item.isEmpty()) ApplyPlace(item);
  });
  connect(BitBtn1, &QPushButton::clicked, this, &TSetForm::BitBtn1Click);
  connect(ChangeType1, &QPushButton::clicked, this, &TSetForm::ChangeType1Click);
  connect(Button2, &QPushButton::clicked, this, &TSetForm::Button2Click);
  connect(btnOk, &QPushButton::clicked, this, &TSetForm::btnOkClick);

  // Both type texts are given because the label switches between them while the dialog is open.
  platform::ReserveTexts(lbProgram, {Q(shell::ProgramTypeText(shell::ProgramType::Normal)),
                                     Q(shell::ProgramTypeText(shell::ProgramType::Portable))});
  platform::FitToTexts(this);
}

void TSetForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // window. Reading the settings again then would throw away edits not yet confirmed.
  if (e->spontaneous()) return;
  // The difference of the two centres is the top left corner: on a free area of 1920 by 1040 at
  // 0,0 a dialog of 440 by 472 goes to 959 - 219 = 740 and 519 - 235 = 284.
  if (QScreen* sc = QGuiApplication::primaryScreen())
    move(sc->availableGeometry().center() - rect().center());
  FormShow();
}

// Must run before Values is used, since opened_ is its starting point. The location shown is the
// file's combined with the observer texts now in use, not the file's alone.
void TSetForm::FormShow() {
  platform::IniFile ini(platform::MainSettingsFile());
  opened_ = shell::WithLocationInUse(shell::ReadSettingsValues(ini), nav::CurrentObserverTexts());
  ShowLocation(opened_);
  cbUtc->setChecked(opened_.utc);
  cbMemo->setChecked(opened_.memoScroll);
  cbCalendar->setChecked(opened_.calendarScroll);
  cbMoonAz->setChecked(opened_.moonAz);
  cbAlma->setChecked(opened_.almaEvery);
  edBackup->setText(Q(opened_.backup));

  // type_ is kept for later: ChangeType1Click switches from it and btnOkClick asks it whether the
  // help path changed.
  type_ = shell::OpenProgramType(platform::ProgramDir());
  if (!type_.message.empty()) platform::ShowMessage(type_.message);
  lbProgram->setText(Q(shell::ProgramTypeText(type_.shown)));
  edPath->setText(Q(platform::DataDir));
  // The expanded height is not part of SettingsValues; it comes and goes through its own pair of
  // links, and without the first one the field is left as it is.
  if (links_.ExpandedHeight) ediHeight->setText(QString::number(links_.ExpandedHeight()));

  if (nav::PlaceListExists()) LoadPlaceList();
  else platform::ShowMessage(astro::ResStr(kFileNotFound) + astro::ResStr(kPlaceFile));
}

void TSetForm::ShowLocation(const shell::SettingsValues& v) {
  Edit1->setText(Q(v.latDeg));
  Edit2->setText(Q(v.latMin));
  Edit3->setText(Q(v.lonDeg));
  Edit4->setText(Q(v.lonMin));
  Edit5->setText(Q(v.dif));
  edtHeight->setText(Q(v.height));
  cbxPlace->setCurrentText(Q(v.place));
  edtTemperature->setText(Q(v.temperature));
  edtPressure->setText(Q(v.pressure));
  SetChecked(latGroup_, RadioButton1, RadioButton2, v.north);
  SetChecked(lonGroup_, RadioButton3, RadioButton4, v.west);
}

// Clearing the box and adding the first item both change the text in its edit line, so the text is
// saved first and put back last.
void TSetForm::LoadPlaceList() {
  const QString text = cbxPlace->currentText();
  cbxPlace->clear();
  for (const std::string& name : nav::LoadPlaceList()) cbxPlace->addItem(Q(name));
  cbxPlace->setCurrentText(text);
}

// Runs at every keystroke. An emptied box is skipped, which leaves the coordinates of the last
// place standing.
void TSetForm::cbxPlaceChange() {
  const QString text = cbxPlace->currentText();
  if (!text.isEmpty()) ApplyPlace(Q(shell::PlaceNameFromText(S(text))));
}

// Does nothing for a name that is not found, so a half-typed one leaves the fields alone.
void TSetForm::ApplyPlace(const QString& name) {
  // A missing list was said when the dialog showed, not at every keystroke.
  const std::string value = nav::LookupPlace(S(name)).value_or(std::string());
  if (value.empty()) return;
  // Starting from the present fields means that whatever ApplyPlaceValue does not set is written
  // back unchanged. Name, height, pressure and temperature are not written back at all.
  shell::SettingsValues v = Values();
  shell::ApplyPlaceValue(value, v);
  Edit1->setText(Q(v.latDeg));
  Edit2->setText(Q(v.latMin));
  Edit3->setText(Q(v.lonDeg));
  Edit4->setText(Q(v.lonMin));
  Edit5->setText(Q(v.dif));
  SetChecked(latGroup_, RadioButton1, RadioButton2, v.north);
  SetChecked(lonGroup_, RadioButton3, RadioButton4, v.west);
}

void TSetForm::BitBtn1Click() {
  if (links_.SavePlace) links_.SavePlace();
}

// An empty answer, from a cancelled picker or from having none, keeps the old backup path. The new
// path reaches the file only with Ok.
void TSetForm::Button2Click() {
  const QString folder =
      PickFolder ? PickFolder(Q(astro::ResStr(kSelectFolder)), Q(platform::DataDir)) : QString();
  if (!folder.isEmpty()) edBackup->setText(Q(platform::WithSlash(S(folder))));
}

// A message may come with or without a change. After a change the type and data folder are read
// again, as both may differ now, and the lines reported by the switch go to the message window one
// by one.
void TSetForm::ChangeType1Click() {
  shell::ProgramTypeSwitch r = shell::SwitchProgramType(type_, platform::ProgramDir());
  if (!r.message.empty()) platform::ShowMessage(r.message);
  if (!r.changed) return;
  lbProgram->setText(Q(shell::ProgramTypeText(type_.shown)));
  edPath->setText(Q(platform::DataDir));
  for (const std::string& line : r.lines) ShowInMessageWindow(Q(line));
}

// Texts are taken exactly as typed, with no check of numbers or ranges here.
shell::SettingsValues TSetForm::Values() const {
  shell::SettingsValues v = opened_;
  v.latDeg = S(Edit1->text());
  v.latMin = S(Edit2->text());
  v.north = Checked(RadioButton1, RadioButton2);
  v.lonDeg = S(Edit3->text());
  v.lonMin = S(Edit4->text());
  v.west = Checked(RadioButton3, RadioButton4);
  v.dif = S(Edit5->text());
  v.height = S(edtHeight->text());
  v.place = S(cbxPlace->currentText());
  v.temperature = S(edtTemperature->text());
  v.pressure = S(edtPressure->text());
  v.utc = cbUtc->isChecked();
  v.memoScroll = cbMemo->isChecked();
  v.calendarScroll = cbCalendar->isChecked();
  v.moonAz = cbMoonAz->isChecked();
  v.backup = S(edBackup->text());
  v.almaEvery = cbAlma->isChecked();
  return v;
}

// Takes all values before anything else runs, so each step below works on the same set. A failed
// write is told, and the remaining steps still run and close the dialog.
void TSetForm::btnOkClick() {
  const shell::SettingsValues v = Values();
  platform::IniFile ini(platform::MainSettingsFile());
  if (!shell::WriteSettingsValues(ini, v))
    platform::ShowMessage(astro::ResStr(kDirectoryError) + ": " + ini.FileName().string());
  // The navigation window gets the location only under the condition WritesLocation sets for these
  // values.
  if (shell::WritesLocation(v) && links_.CopyLocation) links_.CopyLocation(v);
  if (links_.ApplyClockOptions) links_.ApplyClockOptions(v.utc, v.calendarScroll);
  if (shell::HelpPathChanged(type_)) {
    // Lets waiting repaints run before the message is shown.
    QCoreApplication::processEvents();
    platform::ShowMessage(kHelpPathMoved);
  }
  // The string is read back after the call, so a height text altered there also shows in the
  // field.
  std::string height = S(ediHeight->text());
  const int expanded = shell::ExpandedHeightFromText(height);
  ediHeight->setText(Q(height));
  if (links_.SetExpandedHeight) links_.SetExpandedHeight(expanded);
  // Closing leads to the deletion of this object through WA_DeleteOnClose, so it has to stay the
  // last step.
  close();
}
