/*
 * Shows the star file as a seven-column grid and keeps the highlighted star in seven edits.
 * Construction builds the controls and reads the file once only to size the boxes; every show
 * reads it again, fills the grid and starts with no star chosen. A selection passes from the grid
 * row through nav::StarEditTexts into the edits, and ChosenStar hands out the edits, not the row.
 * The star button checks that a name is present and then calls OnStarValues. Headings, cells,
 * edits and nav::StarRow share one column order, so a change to it must be made in all of them.
 */
#include "StarForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include "MenuBar.h"
#include "NavWindow.h"
#include "Notifier.h"
#include "PolavenSettings.h"
#include "TextFit.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kColumnWidth = 75;
constexpr int kRowHeight = 18;
constexpr int kGridRoom = 20;  // the scroll bar and frame beside the columns

}  // namespace

TStarForm::TStarForm(QWidget* parent) : QWidget(parent) {
  setObjectName("StarForm");
  setWindowTitle("Star");
  resize(600, 520);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  connect(platform::NamedEntry(MainMenu1, "Close1", "&Close Form"), &QAction::triggered, this,
          &QWidget::close);
  connect(platform::NamedEntry(MainMenu1, "Print1", "&Print Form"), &QAction::triggered, this,
          &TStarForm::Print1Click);
  connect(platform::NamedEntry(MainMenu1, "PrintStarlist1", "Print &Starlist"), &QAction::triggered,
          this, &TStarForm::PrintStarlist1Click);

  const char* headings[7] = {"Name", "RAscension", "Declination", "PrpA", "PrpD", "SAO", "Vmagn"};
  for (int c = 0; c < 7; ++c) {
    // Separate labels serve as headings because the grid's own header is hidden, so FitColumns has
    // to move them whenever the columns change width.
    headings_[c] = new QLabel(headings[c], this);
    headings_[c]->setGeometry(10 + c * kColumnWidth, 30, kColumnWidth, 18);
  }
  StringGrid1 = new QTableWidget(0, 7, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setToolTip("Click the star");
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
  // The header's own minimum, taken from font and style, could otherwise be larger than
  // kRowHeight.
  StringGrid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setGeometry(10, 50, 7 * kColumnWidth + kGridRoom, 260);
  // A click on the row already highlighted changes no selection, so this connection is what
  // restores the edits after the user has typed over them. A click on another row runs the handler
  // twice with the same result.
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this] { StringGrid1Click(); });
  // The edits follow the highlighted star however it was reached: a click,
  // the arrows, Page Up and Down, Home and End, typing its name.
  connect(StringGrid1, &QTableWidget::itemSelectionChanged, this, [this] {
    // Clearing the selection also lands here. Without the check StringGrid1Click would fall back
    // to the current row and fill the edits again.
    if (!StringGrid1->selectionModel()->selectedRows().isEmpty()) StringGrid1Click();
  });

  struct EditSpec {
    // Address of the member pointer, so that the loop below can store the edit it creates.
    QLineEdit** edit;
    const char* name;
    const char* label;
    const char* hint;
  };
  const EditSpec specs[7] = {
      {&Edit1, "Edit1", "Star", ""},
      {&Edit2, "Edit2", "Right Ascension", "Epoch 2000"},
      {&Edit3, "Edit3", "Declination", "Epoch 2000"},
      {&Edit4, "Edit4", "PrpA", "Proper motion in Right Ascension"},
      {&Edit5, "Edit5", "PrpD", "Proper motion in Declination"},
      {&Edit6, "Edit6", "SAO", "Smithsonian Astrophysical Observatory catalogue number"},
      {&Edit7, "Edit7", "Vmagn", "Apparent visual magnitude"},
  };
  for (int k = 0; k < 7; ++k) {
    // Four boxes to a row: k = 5 gives x = 10 + 1 * 140 = 150 and y = 320 + 46 = 366, with the
    // edit 18 below its label.
    const int x = 10 + (k % 4) * 140, y = 320 + (k / 4) * 46;
    auto* l = new QLabel(specs[k].label, this);
    l->setGeometry(x, y, 130, 18);
    QLineEdit* e = new QLineEdit(this);
    e->setObjectName(specs[k].name);
    e->setToolTip(specs[k].hint);
    e->setGeometry(x, y + 18, 130, 22);
    *specs[k].edit = e;
  }
  lblNumberStars = new QLabel(this);
  lblNumberStars->setObjectName("lblNumberStars");
  lblNumberStars->setGeometry(10, 420, 360, 20);
  btnValues = new QPushButton("Star Values", this);
  btnValues->setObjectName("btnValues");
  btnValues->setToolTip("Count the values of the star in left side boxes");
  btnValues->setGeometry(440, 412, 120, 30);
  connect(btnValues, &QPushButton::clicked, this, &TStarForm::btnValuesClick);
  // Room in the boxes for every star of the file as the boxes show it.
  QLineEdit* const edits[7] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7};
  // An unreadable file is passed over silently here; LoadStarGrid reports it when the window
  // shows.
  if (const auto rows = nav::ReadStarFile(nav::StarFilePath())) {
    QStringList shown[7];
    for (const nav::StarRow& row : *rows) {
      const nav::StarRow texts = nav::StarEditTexts(row);
      for (int c = 0; c < 7; ++c) shown[c] << Q(texts[c]);
    }
    for (int c = 0; c < 7; ++c) platform::ReserveTexts(edits[c], shown[c]);
  }
  FitColumns();
  platform::FitToTexts(this);

  // Without a kept place the window is centred on the screen.
  QScreen* screen = QGuiApplication::primaryScreen();
  // This comes after the fitting calls because centring uses rect(), which must already have the
  // widened size.
  if (!nav::PlaceFromSettings(this, "fStar") && screen)
    move(screen->availableGeometry().center() - rect().center());
}

void TStarForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  ClearStarEdits();
  LoadStarGrid();
  // No star is highlighted while the edits hold none.
  StringGrid1->clearSelection();
  // With no current cell the fallback in StringGrid1Click gives row -1, which leaves the edits
  // alone.
  StringGrid1->setCurrentCell(-1, -1);
}

void TStarForm::closeEvent(QCloseEvent* e) {
  // Stored under the same "fStar" key that the constructor reads.
  nav::SavePlace(this, "fStar", false);
  QWidget::closeEvent(e);
}

void TStarForm::ClearStarEdits() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7}) e->clear();
}

void TStarForm::LoadStarGrid() {
  const auto path = nav::StarFilePath();
  const auto rows = nav::ReadStarFile(path);
  // The grid and the star count keep what an earlier show loaded, while the edits have already
  // been cleared.
  if (!rows) {
    platform::ShowMessage(nav::StarFileMissingText(path));
    return;
  }
  // Rows beyond the new count are dropped with their items. In the rows that stay, setItem deletes
  // the old item and the grid takes ownership of the new one.
  StringGrid1->setRowCount(static_cast<int>(rows->size()));
  for (size_t r = 0; r < rows->size(); ++r)
    for (int c = 0; c < 7; ++c)
      StringGrid1->setItem(static_cast<int>(r), c, new QTableWidgetItem(Q((*rows)[r][c])));
  lblNumberStars->setText(Q(nav::StarCountText(rows->size())));
  FitColumns();
}

// Runs in the constructor and after each load. The grid and window only ever grow here, and
// repeated calls do not add up, because the growth is measured against the grid's present width.
void TStarForm::FitColumns() {
  constexpr int kHeadingAir = 6;  // between one heading and the next, as between cell texts
  for (int c = 0; c < 7; ++c)
    StringGrid1->setColumnWidth(c, std::max(StringGrid1->columnWidth(c), headings_[c]->sizeHint().width() + kHeadingAir));
  platform::FitGridToTexts(StringGrid1);
  // x is the running left edge, starting at the grid's own left side so that each heading stands
  // over its column.
  int x = 10;
  for (int c = 0; c < 7; ++c) {
    headings_[c]->setGeometry(x, headings_[c]->y(), StringGrid1->columnWidth(c), headings_[c]->height());
    x += StringGrid1->columnWidth(c);
  }
  // The grid keeps its designed room beside the columns, or the room its
  // scroll bar takes where the style draws it wider; the window grows with it.
  const int room = std::max(kGridRoom, StringGrid1->verticalScrollBar()->sizeHint().width() + 2 * StringGrid1->frameWidth());
  // x - 10 is the sum of the column widths. Seven columns of 75 with a room of 20 need 545, the
  // designed width, so wider is 0; if one column grows to 95, grid and window both gain 20.
  const int wider = x - 10 + room - StringGrid1->width();
  if (wider <= 0) return;
  StringGrid1->resize(StringGrid1->width() + wider, StringGrid1->height());
  resize(width() + wider, height());
}

void TStarForm::StringGrid1Click() {
  // The highlighted row; the selection changes before the current row follows it.
  const QModelIndexList selected = StringGrid1->selectionModel()->selectedRows();
  const int row = selected.isEmpty() ? StringGrid1->currentRow() : selected.first().row();
  // Nothing is selected and there is no current cell, so the edits stay as they are.
  if (row < 0) return;
  nav::StarRow cells;
  for (int c = 0; c < 7; ++c)
    if (const QTableWidgetItem* item = StringGrid1->item(row, c)) cells[c] = item->text().toStdString();
  // The same conversion the constructor used to reserve room, so the boxes were sized for these
  // texts.
  const nav::StarRow e = nav::StarEditTexts(cells);
  QLineEdit* edits[7] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7};
  for (int c = 0; c < 7; ++c) edits[c]->setText(Q(e[c]));
}

// Reads the edits, so text typed over a star's values counts. After a show and before a choice all
// seven strings are empty.
nav::StarRow TStarForm::ChosenStar() const {
  return {Edit1->text().toStdString(), Edit2->text().toStdString(), Edit3->text().toStdString(),
          Edit4->text().toStdString(), Edit5->text().toStdString(), Edit6->text().toStdString(),
          Edit7->text().toStdString()};
}

void TStarForm::btnValuesClick() {
  // Only the name is checked; the other six boxes may be empty.
  if (Edit1->text().isEmpty()) {
    platform::ShowMessage("A star must be chosen");
    return;
  }
  // Without a handler set the button does nothing, as calling an empty std::function would throw.
  if (OnStarValues) OnStarValues();
}

void TStarForm::Print1Click() { nav::PrintWindowImage(this); }

void TStarForm::PrintStarlist1Click() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintStarlist(printer);
}

// Prints the rows and count the grid holds now, without reading the file again. The printer must
// already be set up, as the dialog belongs to the caller.
void TStarForm::PrintStarlist(QPrinter& Printer) {
  std::vector<nav::StarRow> rows(StringGrid1->rowCount());
  for (int r = 0; r < StringGrid1->rowCount(); ++r)
    for (int c = 0; c < 7; ++c)
      if (const QTableWidgetItem* item = StringGrid1->item(r, c))
        rows[r][c] = item->text().toStdString();
  // Height inside the page margins, in pixels at the printer's own resolution, so the page plan
  // depends on the printer and paper chosen.
  const int height = Printer.pageLayout().paintRectPixels(Printer.resolution()).height();
  const auto plan = nav::StarListPrintPlan(rows, height, lblNumberStars->text().toStdString());
  nav::PrintTexts(Printer, plan, QFont());  // the painter's default font
}
