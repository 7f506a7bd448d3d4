// The alert editor's entry aids: "Select Alert" presets, the sound test, the
// sound and program pickers and the search dialog.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <filesystem>

#include "Edi3Form.h"
#include "Edi3FormParts.h"
#include "Folders.h"
#include "Look1Form.h"
#include "MenuBar.h"
#include "MessForm.h"
#include "ResStrings.h"
#include "ShellActions.h"
#include "SingleWindow.h"
#include "SoundPlayer.h"

namespace fs = std::filesystem;
using edi3::Q;
using edi3::S;

namespace {

constexpr int kMoveAdvice = 65150;  // sounds play by bare name from the program folder

// The program folder as the pickers start in it: without the trailing "/".
QString ProgramFolder() {
  std::string dir = platform::ProgramDir();
  // "/opt/app/" becomes "/opt/app"; the size test keeps a bare "/" from becoming empty.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return Q(dir);
}

}  // namespace

void TEdi3Form::CreatePresetMenu() {
  // Passes this and the handler along with each entry, so CreateMenuBar need not connect them.
  auto entry = [this](const char* name, const char* text, void (TEdi3Form::*handler)()) {
    return platform::NamedEntry(Alerts1, name, text, this, handler);
  };
  Birthday1 = entry("Birthday1", "&Birthday", &TEdi3Form::Birthday1Click);
  NameDay1 = entry("NameDay1", "&Nameday", &TEdi3Form::NameDay1Click);
  WeddingDay1 = entry("WeddingDay1", "&Weddingday", &TEdi3Form::WeddingDay1Click);
  Appointment1 = entry("Appointment1", "&Appointment ", &TEdi3Form::Appointment1Click);
  Meeting1 = entry("Meeting1", "&Meeting ", &TEdi3Form::Meeting1Click);
  ToDo1 = entry("ToDo1", "To&Do", &TEdi3Form::ToDo1Click);
  ToGo1 = entry("ToGo1", "To&Go", &TEdi3Form::ToGo1Click);
  TimeSync1 = entry("TimeSync1", "&Time Check", &TEdi3Form::TimeSync1Click);
}

// Copies the panel into a plain struct, lets ApplyAlertPreset work out the new state from it, and
// writes the result back. mDay and iMeet go in as well, so a preset can use the times remembered
// from earlier entries.
void TEdi3Form::ApplyPreset(shell::AlertPreset preset) {
  shell::PresetPanel now;
  now.message = S(edMess->text());
  now.alarm = S(MaskEdit->text());
  now.repeats = S(edMax->text());
  now.event = S(MaskEdit2->text());
  // isVisible() is also false while a parent is hidden, so this tells the field's own state only
  // with the editor on screen, as it is when its menu is used.
  now.showYear = edYear->isVisible();
  now.showEmail = edEmail->isVisible();
  shell::PresetPanel p = shell::ApplyAlertPreset(preset, now, {S(mDay), iMeet});
  edMess->setText(Q(p.message));
  // setText moves the cursor to the end and clears the field's undo history even when the text is
  // the same, so unchanged fields are skipped.
  if (p.alarm != now.alarm) MaskEdit->setText(Q(p.alarm));
  if (p.repeats != now.repeats) edMax->setText(Q(p.repeats));
  if (p.event != now.event) MaskEdit2->setText(Q(p.event));
  lbYear->setVisible(p.showYear);
  edYear->setVisible(p.showYear);
  lbEmail->setVisible(p.showEmail);
  edEmail->setVisible(p.showEmail);
  if (p.focusMessage) edMess->setFocus();
}

void TEdi3Form::Birthday1Click() { ApplyPreset(shell::AlertPreset::Birthday); }
void TEdi3Form::NameDay1Click() { ApplyPreset(shell::AlertPreset::NameDay); }
void TEdi3Form::WeddingDay1Click() { ApplyPreset(shell::AlertPreset::WeddingDay); }
void TEdi3Form::Appointment1Click() { ApplyPreset(shell::AlertPreset::Appointment); }
void TEdi3Form::Meeting1Click() { ApplyPreset(shell::AlertPreset::Meeting); }
void TEdi3Form::ToDo1Click() { ApplyPreset(shell::AlertPreset::ToDo); }
void TEdi3Form::ToGo1Click() { ApplyPreset(shell::AlertPreset::ToGo); }
void TEdi3Form::TimeSync1Click() { ApplyPreset(shell::AlertPreset::TimeSync); }

QString TEdi3Form::AlarmTimeFromLead(int lead) const {
  return Q(shell::AlarmTimeFromLead(S(MaskEdit2->text()), lead, S(mDay)));
}

// The event time comes first and the alarm second. RememberAfterIntoGrid takes the alarm first;
// both are strings, so the compiler would not notice a swap.
int TEdi3Form::LeadMinutes() const {
  return shell::LeadMinutes(S(MaskEdit2->text()), S(MaskEdit->text()));
}

// RememberAfterIntoGrid may change m, and the copy back makes the result available to the next
// preset. btChangeClick calls this after the row has been written.
void TEdi3Form::RememberEntry() {
  shell::AlertMemory m{S(mDay), iMeet};
  shell::RememberAfterIntoGrid(S(MaskEdit->text()), S(MaskEdit2->text()), m);
  mDay = Q(m.mDay);
  iMeet = m.iMeet;
}

void TEdi3Form::btTestClick() {
  // Without a message window the sound is still played.
  if (MessForm) {
    MessForm->show();
    MessForm->lbMessage2->setText(edMess->text());
    MessForm->lbMessage2->adjustSize();
    MessForm->lbMessage2->show();
    MessForm->FitToLines();
  }
  // Once, whatever the repeat count.
  platform::soundPlayer().Play(platform::SoundFilePath(S(cbxSound->currentText())), {});
}

void TEdi3Form::btSoundClick() {
  dialogFilter_ = "Wav File (*.wav)";
  const QString folder = ProgramFolder();
  // Without a PickFile function this acts like a cancelled dialog.
  const QString picked = PickFile ? PickFile(QString(), folder, dialogFilter_) : QString();
  if (picked.isEmpty()) return;
  // Only the bare name is kept: "/home/me/bell.wav" becomes "bell.wav". The full path is still
  // needed below to tell whether the file has to be moved.
  cbxSound->setCurrentText(Q(fs::path(S(picked)).filename().string()));
  if (shell::SoundNeedsMove(S(picked), S(folder)))
    ShowInMessageWindow(Q(astro::ResStr(kMoveAdvice)));
}

// Uses the filter btSoundClick last set, which is empty until that has run. The picked path goes
// into the message in full, not as a bare name.
void TEdi3Form::btPgmClick() {
  const QString picked = PickFile ? PickFile(QString(), ProgramFolder(), dialogFilter_) : QString();
  if (!picked.isEmpty()) edMess->setText(picked);
}

void TEdi3Form::ShowSearch() {
  // Made at the first search and then kept. Both functions hold this editor's pointer, so they may
  // be called only while it exists.
  if (!Look1Form) {
    TLook1Form::Grid grid;
    grid.Messages = [this] {
      std::vector<std::string> messages;
      // Blank messages are included, so the text at index i belongs to data row i + 1.
      for (int r = 1; r <= DataRowCount(); ++r) messages.push_back(S(Cells(shell::kColMessage, r)));
      return messages;
    };
    grid.SelectHit = [this](int row) {
      const int before = Row();
      // The hit's row counts from 1 and the table's from 0.
      StringGrid1->setCurrentCell(row - 1, shell::kColMessage);
      // The row click fills the entry fields also when the hit row was current.
      if (before == row) StringGrid1Click();
      StringGrid1->setFocus();
    };
    Look1Form = new TLook1Form(this, std::move(grid));
  }
  platform::ShowInFront(Look1Form);
  Look1Form->edSearch->setFocus();
}
