// The alert editor's entry panel: the day word or date, the times, the
// message, and the buttons that move an alert between the panel and the grid.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "Edi3Form.h"
#include "Edi3FormParts.h"
#include "IniFile.h"
#include "Notifier.h"
#include "TextFit.h"
#include "TextUtil.h"

using namespace std::chrono;
using edi3::FromQDate;
using edi3::Q;
using edi3::S;
using edi3::ToQDate;
using edi3::Today;

namespace {

// The index of the item the combo's text names; -1 for a typed text.
int ItemIndex(const QComboBox* c) {
  // Looked up by text because an editable combo's currentIndex() can still name the former item
  // after something else has been typed.
  return c->findText(c->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace

// The panel.

void TEdi3Form::ClearFields() {
  // The row number in edNro and the choice between day word and date are left as they are.
  cbEveryYear->setChecked(false);
  cbWholeDay->setChecked(false);
  DTPicker2->setDate(ToQDate(Today()));
  cbx1->setCurrentText(QString());
  for (QLineEdit* e : {MaskEdit, MaskEdit2, edMax, edMess, edYear, edEmail}) e->clear();
  cbxSound->setCurrentText(QString());
}


// cb1 and cb2 are kept opposite here, so clearing one sets the other. cbEveryYear is hidden in day
// word mode but keeps its check, and BuildAlertLine passes that check on in both modes.
void TEdi3Form::SetDayWordMode(bool dayWord) {
  cb1->setChecked(dayWord);
  cb2->setChecked(!dayWord);
  cbx1->setEnabled(dayWord);
  DTPicker2->setEnabled(!dayWord);
  cbEveryYear->setVisible(!dayWord);
}

void TEdi3Form::cb1Click() { SetDayWordMode(cb1->isChecked()); }

void TEdi3Form::cb2Click() { SetDayWordMode(!cb2->isChecked()); }

void TEdi3Form::DTPicker2Change() {
  lbWeekday->setText(Q(astro::DayName(FromQDate(DTPicker2->date()))));
}

void TEdi3Form::edMarksChange() {
  // Text that cannot be read as a number, such as a field emptied while typing, sets the width to
  // 32.
  if (links_.SetMemoLineWidth) links_.SetMemoLineWidth(platform::StrToIntDef(S(edMarks->text()), 32));
}

void TEdi3Form::edLinesChange() {
  if (links_.SetMemoLineCount) links_.SetMemoLineCount(platform::StrToIntDef(S(edLines->text()), 19));
}

void TEdi3Form::edMessDblClick() {
  StringGrid1->setColumnWidth(shell::kColMessage, edMess->width() + 60);
}

// Does more than build the line: it replaces Set with the defaults to remember and may move the
// date picker to today.
std::string TEdi3Form::BuildAlertLine() {
  shell::AlertEntry e;
  e.dayWordMode = cb1->isChecked();
  e.dayWord = S(cbx1->currentText());
  e.dayWordIndex = ItemIndex(cbx1);
  e.wholeDay = cbWholeDay->isChecked();
  e.date = FromQDate(DTPicker2->date());
  e.everyYear = cbEveryYear->isChecked();
  e.alarm = S(MaskEdit->text());
  e.repeats = S(edMax->text());
  e.sound = S(cbxSound->currentText());
  e.soundIndex = ItemIndex(cbxSound);
  e.event = S(MaskEdit2->text());
  e.message = S(edMess->text());
  e.year = S(edYear->text());
  e.email = S(edEmail->text());
  // Read once, so that the line and the picker get the same day even if midnight passes in
  // between.
  year_month_day today = Today();
  shell::BuiltAlert b = shell::BuildAlertLine(e, today);
  Set = b.set;
  if (b.pickerToday) DTPicker2->setDate(ToQDate(today));
  return b.line;
}

// Sets the cell that Copy, Cut and Paste work on; they do not ask the table for its current cell.
void TEdi3Form::StringGrid1SelectCell(int col, int row) {
  selCol_ = col;
  selRow_ = row;
}

// Puts the current row into the panel. The number in edNro ties the two together: btChangeClick
// writes back to that row and btDeleteClick removes it. With no current row the panel stays as it
// is.
void TEdi3Form::StringGrid1Click() {
  int row = Row();
  if (row < 1) return;
  btChange->setEnabled(true);
  btDelete->setEnabled(true);
  edNro->setText(QString::number(row));
  shell::RowEntry r = shell::ReadRowEntry(RowAt(row));
  cbEveryYear->setChecked(r.everyYear);
  // The field of the mode not in use, the date picker or the day word, keeps its former content.
  SetDayWordMode(!r.dateMode);
  if (r.dateMode) DTPicker2->setDate(ToQDate(r.date));
  else cbx1->setCurrentText(Q(r.dayWord));
  cbWholeDay->setChecked(r.wholeDay);
  MaskEdit->setText(Q(r.alarm));
  edMax->setText(Q(r.repeats));
  cbxSound->setCurrentText(Q(r.sound));
  MaskEdit2->setText(Q(r.event));
  edMess->setText(Q(r.message));
  edEmail->setText(Q(r.email));
  edYear->setText(Q(r.year));
  lbYear->setVisible(r.showYear);
  edYear->setVisible(r.showYear);
  lbEmail->setVisible(r.showEmail);
  edEmail->setVisible(r.showEmail);
}

void TEdi3Form::btChangeClick() {
  // Checked before anything changes, so a bad time leaves grid, buttons and row number alone. The
  // focus goes to MaskEdit unless its time is valid, in which case MaskEdit2 holds the bad one.
  std::string bad = shell::CheckEntryTimes(S(MaskEdit->text()), S(MaskEdit2->text()));
  if (!bad.empty()) {
    platform::ShowMessage(bad);
    (shell::IsEntryTimeValid(shell::EntryTime(S(MaskEdit->text()))) ? MaskEdit2 : MaskEdit)
        ->setFocus();
    return;
  }
  btChange->setEnabled(false);
  btDelete->setEnabled(false);
  btOK1->setEnabled(true);
  bool ok = false;
  int row = edNro->text().toInt(&ok);
  // Without a usable number the alert goes after the last used row: with 7 as the last one, it
  // becomes row 8.
  if (edNro->text().isEmpty() || !ok || row < 1) {
    row = LastUsedRow() + 1;
    edNro->setText(QString::number(row));
  }
  std::string line = BuildAlertLine();
  // Fields the panel does not show stay with the row.
  if (row <= DataRowCount()) {
    // PutLineInRow takes the row's extra data from the line it is given, so the old extra has to
    // be read and appended before that call or it would be lost.
    std::string extra = RowAt(row).extra;
    if (!extra.empty()) line += "\t" + extra;
  }
  PutLineInRow(row, line);
  platform::FitGridToTexts(StringGrid1);
  // Done once the alert is in the grid, so a refused entry does not alter the remembered times.
  RememberEntry();
  SetRow(row);
  StringGrid1->setFocus();
}

void TEdi3Form::btNewClick() {
  btChange->setEnabled(true);
  btDelete->setEnabled(false);
  // btChangeClick turns this button on again once the new alert is in the grid.
  btOK1->setEnabled(false);
  // StringGrid1Click fills the panel from the empty new row. These values are held here and put
  // back afterwards, so a new alert starts with what the panel showed.
  bool dayWord = cb1->isChecked(), everyYear = cbEveryYear->isChecked();
  bool wholeDay = cbWholeDay->isChecked();
  QString word = cbx1->currentText(), alarm = MaskEdit->text(), sound = cbxSound->currentText();
  QString repeats = edMax->text(), event = MaskEdit2->text(), message = edMess->text();
  QString email = edEmail->text(), yearText = edYear->text();

  int n = LastUsedRow();
  edNro->setText(QString::number(n + 1));
  // This can also shrink the table: with 9 rows and 4 as the last used one, 5 remain and row 5 is
  // the new one.
  StringGrid1->setRowCount(n + 1);
  // Setting the current cell to where it already is gives no change signal, so in that case the
  // click handler is called directly.
  if (Row() == n + 1) StringGrid1Click();
  else SetRow(n + 1);

  SetDayWordMode(dayWord);
  cbEveryYear->setChecked(everyYear);
  cbx1->setCurrentText(word);
  MaskEdit->setText(alarm);
  // Only a set check is put back; otherwise the state read from the new row stands.
  if (wholeDay) cbWholeDay->setChecked(true);
  cbxSound->setCurrentText(sound);
  edMax->setText(repeats);
  MaskEdit2->setText(event);
  edMess->setText(message);
  edEmail->setText(email);
  edYear->setText(yearText);
  StringGrid1->setFocus();
}

void TEdi3Form::btClear1Click() {
  for (QLineEdit* e : {MaskEdit2, edMess, edEmail, edYear}) e->clear();
}

// Empties the panel and the grid's cells; the alert file keeps its alerts until a save.
void TEdi3Form::Clear1Click() {
  ClearFields();
  ClearGridCells();
}
