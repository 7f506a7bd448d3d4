// The alert editor's grid, with the grid's own numbering (row 0 is the
// caption row), and the alert file: loading, saving, undoing, printing.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "AlertFile.h"
#include "Edi3Form.h"
#include "Edi3FormParts.h"
#include "Notifier.h"
#include "PlainPrint.h"
#include "ResStrings.h"
#include "TextFit.h"
#include "UniForm.h"

namespace fs = std::filesystem;
using edi3::Q;
using edi3::S;

namespace {

// SetCells changes an item's text and nothing else, so data under these two roles stays with its
// cell until PutLineInRow writes it again or the item goes.
constexpr int kExtraRole = Qt::UserRole + 1;  // fields after the ninth, on the serial cell
constexpr int kStoredDateRole = Qt::UserRole + 2;  // field 3 where the date cell shows another date

}  // namespace

// Grid access.

int TEdi3Form::DataRowCount() const { return StringGrid1->rowCount(); }

// Data row n is table row n - 1: row 3 reads table row 2. A cell that has no item reads as empty
// text, the same as an item without text.
QString TEdi3Form::Cells(int col, int row) const {
  if (row == 0) {
    QTableWidgetItem* h = StringGrid1->horizontalHeaderItem(col);
    return h ? h->text() : QString();
  }
  QTableWidgetItem* it = StringGrid1->item(row - 1, col);
  return it ? it->text() : QString();
}

// Row 0 is refused, so the captions cannot be overwritten here. The table grows first, because
// setItem needs the row to exist; the item itself is made at the first write and then belongs to
// the table.
void TEdi3Form::SetCells(int col, int row, const QString& text) {
  if (row < 1 || col < 0 || col >= shell::kAlertColumns) return;
  EnsureRowCount(row);
  QTableWidgetItem* it = StringGrid1->item(row - 1, col);
  if (!it) {
    it = new QTableWidgetItem();
    StringGrid1->setItem(row - 1, col, it);
  }
  it->setText(text);
}

int TEdi3Form::Row() const {
  int r = StringGrid1->currentRow();
  return r < 0 ? 0 : r + 1;
}

// Keeps the current column; with no current cell that column is -1 and the first one is used.
void TEdi3Form::SetRow(int row) {
  if (row < 1 || row > DataRowCount()) return;
  int col = StringGrid1->currentColumn();
  StringGrid1->setCurrentCell(row - 1, col < 0 ? 0 : col);
}

// Grows the table but does not shrink it; btNewClick sets the row count itself when it drops blank
// rows.
void TEdi3Form::EnsureRowCount(int dataRows) {
  if (StringGrid1->rowCount() < dataRows) StringGrid1->setRowCount(dataRows);
}

shell::AlertRow TEdi3Form::RowAt(int row) const {
  shell::AlertRow r;
  for (int c = 0; c < shell::kAlertColumns; ++c) r.cells[c] = S(Cells(c, row));
  if (QTableWidgetItem* it = StringGrid1->item(row - 1, shell::kColSerial))
    r.extra = S(it->data(kExtraRole).toString());
  if (QTableWidgetItem* it = StringGrid1->item(row - 1, shell::kColDate))
    r.storedDate = S(it->data(kStoredDateRole).toString());
  return r;
}

// Blank rows are kept, so element 0 is data row 1 and positions still match the row numbers.
std::vector<shell::AlertRow> TEdi3Form::Rows() const {
  std::vector<shell::AlertRow> rows;
  for (int r = 1; r <= DataRowCount(); ++r) rows.push_back(RowAt(r));
  return rows;
}

// Searches upwards from the end, so blank rows between alerts do not matter: with rows 1, 2 and 4
// filled the result is 4. A cell holding nothing but blanks counts as empty.
int TEdi3Form::LastUsedRow() const {
  for (int r = DataRowCount(); r >= 1; --r)
    for (int c = shell::kColDate; c <= shell::kColSerial; ++c)
      if (!Cells(c, r).trimmed().isEmpty()) return r;
  return 0;
}

void TEdi3Form::PutLineInRow(int row, const std::string& line) {
  if (row < 1) return;
  shell::AlertRow r = shell::LineToRow(row, line);
  for (int c = 0; c < shell::kAlertColumns; ++c) SetCells(c, row, Q(r.cells[c]));
  // The loop above has made an item in both columns, so neither pointer is null. Empty values are
  // written as well, which removes what an earlier alert left in this row.
  StringGrid1->item(row - 1, shell::kColSerial)->setData(kExtraRole, Q(r.extra));
  StringGrid1->item(row - 1, shell::kColDate)->setData(kStoredDateRole, Q(r.storedDate));
}

std::string TEdi3Form::RowToLine(int row) const { return shell::RowToLine(RowAt(row)); }

// A missing file is a successful load of an empty grid. The result is false when ReadAlertLines
// fails, and the grid has been emptied by then too.
bool TEdi3Form::LoadAlertFile() {
  inLoad_ = true;
  StringGrid1->clearContents();
  StringGrid1->setCurrentCell(-1, -1);
  StringGrid1->setRowCount(0);
  // The panel no longer belongs to a row: Into Grid must not write over
  // whatever alert now has that number.
  edNro->clear();
  loaded_.clear();
  bool ok = true;
  fs::path file = shell::AlertFilePath();
  std::error_code ec;
  if (fs::exists(file, ec)) {
    std::vector<std::string> lines;
    if (shell::ReadAlertLines(file, lines)) {
      int row = 0;
      for (const auto& l : shell::GridLines(lines)) {
        PutLineInRow(++row, l);
        // Stored in the same form as SaveAlertFile stores the lines it wrote, so the next save
        // gets its baseline in one form either way.
        loaded_.push_back(shell::CanonicalAlertLine(l));
      }
    } else {
      ok = false;
    }
  }
  platform::FitGridToTexts(StringGrid1);
  // Taken from the filled grid through Rows(), not from the file's lines, so a later comparison
  // sets grid texts against grid texts.
  savedRows_ = Rows();
  inLoad_ = false;
  return ok;
}

// Empties the cells from the date to the email column. The rows, their items and the data under
// the two roles stay.
void TEdi3Form::ClearGridCells() {
  for (int r = 1; r <= DataRowCount(); ++r)
    for (int c = shell::kColDate; c <= shell::kColEmail; ++c)
      if (QTableWidgetItem* it = StringGrid1->item(r - 1, c)) it->setText(QString());
}

// Saving.

bool TEdi3Form::SaveAlertFile(int skipRow) {
  shell::AlertSaveResult r = shell::SaveAlertRows(shell::AlertFilePath(), Rows(), skipRow, loaded_);
  // On any other status the title, loaded_ and savedRows_ keep their values, so the grid's changes
  // still count as unsaved.
  if (r.status != shell::AlertSaveResult::Status::Saved) return false;
  setWindowTitle(Q(astro::ResStr(65225) + " " + astro::ResStr(65164)));
  loaded_.clear();
  for (const auto& l : r.lines) loaded_.push_back(shell::CanonicalAlertLine(l));
  // The line buffer holds what was written, as the other users of it expect.
  if (!UniForm) UniForm = new TUniForm();
  QStringList text;
  for (const auto& l : r.lines) text << Q(l);
  UniForm->Memo1->setPlainText(text.join('\n'));
  // The grid shows what the file now holds when alerts were merged in.
  if (r.merged) LoadAlertFile();
  else savedRows_ = Rows();
  return true;
}

// Data rows count from 1, so 0 names no row to leave out.
void TEdi3Form::Save1Click() { SaveAlertFile(0); }

void TEdi3Form::btOK1Click() {
  // A save that failed or was called off keeps the grid and the window.
  if (!SaveAlertFile(0)) return;
  // Closed before the cells are emptied: the saved grid asks nothing.
  if (close()) ClearGridCells();
}

// Deleting is a save of the whole grid without the row numbered in edNro, so other unsaved edits
// are written with it. The reload then numbers the rows afresh from 1. If the save fails, the grid
// keeps the row.
void TEdi3Form::btDeleteClick() {
  btOK1->setEnabled(true);
  if (!SaveAlertFile(edNro->text().toInt())) return;
  ClearGridCells();
  LoadAlertFile();
}

// Without a backup nothing happens and nothing is said. After a restore the grid is filled again
// from the file, so edits not yet saved are dropped.
void TEdi3Form::Undo1Click() {
  fs::path file = shell::AlertFilePath();
  std::string backup = shell::BackupFileName(file).string();
  switch (shell::UndoAlertSave(file)) {
    case shell::UndoStatus::NoBackup:
      return;
    case shell::UndoStatus::Failed:
      platform::ShowMessage(astro::ResStr(65149) + backup + "\nThe last save was not undone.");
      return;
    case shell::UndoStatus::Restored:
      if (!LoadAlertFile()) platform::ShowMessage(astro::ResStr(65149) + astro::ResStr(65225));
      platform::ShowMessage(backup + astro::ResStr(65167) + astro::ResStr(65225));
      return;
  }
}

// Prints the grid as it stands, unsaved edits included, not the file.
void TEdi3Form::Print1Click() {
  std::vector<std::string> lines = shell::PrintLines(Rows());
  if (lines.empty()) {
    platform::ShowMessage(astro::ResStr(65121));
    return;
  }
  QPrinter printer;
  // Nothing is printed when PrinterSetup is empty or returns false.
  if (PrinterSetup && PrinterSetup(printer)) PrintPlainLines(printer, lines);
}

// Shows the file as it is on disk, so unsaved edits in the grid are missing here. The lines are
// appended to whatever the memo holds at that point.
void TEdi3Form::Show1Click() {
  fs::path file = shell::AlertFilePath();
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  if (!UniForm) UniForm = new TUniForm();
  UniForm->show();
  std::vector<std::string> lines;
  if (!shell::ReadAlertLines(file, lines)) {
    platform::ShowMessage(shell::AlertReadFailText(file));
    return;
  }
  for (const auto& l : shell::TabViewLines(lines)) UniForm->Memo1->appendPlainText(Q(l));
}
