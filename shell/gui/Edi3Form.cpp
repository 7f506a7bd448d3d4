#include "Edi3Form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "AlertFile.h"
#include "AlertScheduler.h"
#include "Folders.h"
#include "IniFile.h"
#include "MamForm.h"
#include "Notifier.h"
#include "PlainPrint.h"
#include "ResStrings.h"
#include "StartupForms.h"
#include "TextFit.h"
#include "TextUtil.h"
#include "UniForm.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

constexpr int kExtraRole = Qt::UserRole + 1;  // fields after the ninth, on the serial cell

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

QDate ToQDate(year_month_day d) {
  return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
               static_cast<int>(static_cast<unsigned>(d.day())));
}

year_month_day FromQDate(const QDate& d) {
  return year{d.year()} / month{static_cast<unsigned>(d.month())} /
         day{static_cast<unsigned>(d.day())};
}

year_month_day Today() { return shell::DateOf(shell::LocalNow()); }

// The index of the item the combo's text names; -1 for a typed text.
int ItemIndex(const QComboBox* c) {
  return c->findText(c->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

bool LargeScreen() {
  QScreen* sc = QGuiApplication::primaryScreen();
  return sc && qRound(sc->logicalDotsPerInch()) == 120;
}

}  // namespace

TEdi3Form::TEdi3Form(QWidget* parent) : QWidget(parent) {
  setObjectName("Edi3Form");
  setWindowTitle("Alert Editor");
  large_ = LargeScreen();
  PrinterSetup = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  PickFile = [this](const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(this, caption, folder, filter);
  };
  OpenSearch = [this](QWidget*) { ShowSearch(); };
  CreateComponents();
  FormCreate();
  ConnectChanges();
}

void TEdi3Form::CreateComponents() {
  const double k = large_ ? 1.25 : 1.0;
  auto place = [k](QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(qRound(x * k), qRound(y * k), qRound(width * k), qRound(height * k));
  };
  auto label = [&](const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, Panel1);
    l->setObjectName(name);
    l->move(qRound(x * k), qRound(y * k));
    return l;
  };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  layout->setMenuBar(MainMenu1);
  auto action = [this](QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu ? menu->addAction(text) : MainMenu1->addAction(text);
    a->setObjectName(name);
    return a;
  };
  File1 = MainMenu1->addMenu("&File");
  File1->setObjectName("File1");
  Save1 = action(File1, "Save1", "&Save");
  Undo1 = action(File1, "Undo1", "&Undo Save");
  Print1 = action(File1, "Print1", "&Print");
  Show1 = action(File1, "Show1", "&Show <tab>");
  File1->addSeparator();
  Close1 = action(File1, "Close1", "&Close");
  Edit1 = MainMenu1->addMenu("&Edit");
  Edit1->setObjectName("Edit1");
  Copy1 = action(Edit1, "Copy1", "&Copy");
  Cut1 = action(Edit1, "Cut1", "C&ut");
  Paste1 = action(Edit1, "Paste1", "&Paste");
  Edit1->addSeparator();
  Clear1 = action(Edit1, "Clear1", "Clear &Editor");
  Alerts1 = MainMenu1->addMenu("Select &Alert");
  Alerts1->setObjectName("Alerts1");
  CreatePresetMenu();
  Check1 = action(nullptr, "Check1", "C&heck");
  Search1 = action(nullptr, "Search1", "S&earch");
  Advice1 = action(nullptr, "Advice1", "&Readme");

  StringGrid1 = new QTableWidget(1, shell::kAlertColumns, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->verticalHeader()->hide();
  StringGrid1->verticalHeader()->setDefaultSectionSize(19);
  StringGrid1->verticalHeader()->setMinimumSectionSize(19);
  StringGrid1->horizontalHeader()->setFixedHeight(18);
  StringGrid1->horizontalHeader()->setHighlightSections(false);
  StringGrid1->setWordWrap(false);
  QStringList captions;
  for (int id : {65178, 65197, 65194, 65169, 65171, 65172, 65170, 65176, 65198})
    captions << Q(astro::ResStr(id));
  captions << QString();
  StringGrid1->setHorizontalHeaderLabels(captions);
  layout->addWidget(StringGrid1, 1);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setFixedHeight(qRound(128 * k));
  layout->addWidget(Panel1);

  edNro = new QLineEdit(Panel1);
  edNro->setObjectName("edNro");
  edNro->setReadOnly(true);
  edNro->setToolTip("Line number");
  place(edNro, 4, 18, 24, 21);

  cb1 = new QCheckBox(Panel1);
  cb1->setObjectName("cb1");
  place(cb1, 32, 20, 16, 17);
  cbx1 = new QComboBox(Panel1);
  cbx1->setObjectName("cbx1");
  cbx1->setEditable(true);
  cbx1->setInsertPolicy(QComboBox::NoInsert);
  cbx1->addItems({"Daily", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                  "Sunday", "Workdays", "Today"});
  cbx1->setCurrentText("Daily");
  place(cbx1, 50, 18, 88, 21);
  lbWD = label("lbWD", "WD", 141, 2);
  cbWholeDay = new QCheckBox(Panel1);
  cbWholeDay->setObjectName("cbWholeDay");
  cbWholeDay->setToolTip("In force whole day");
  cbWholeDay->setChecked(true);
  place(cbWholeDay, 143, 20, 16, 17);

  cb2 = new QCheckBox(Panel1);
  cb2->setObjectName("cb2");
  cb2->setChecked(true);
  place(cb2, 164, 20, 16, 17);
  DTPicker2 = new QDateEdit(Panel1);
  DTPicker2->setObjectName("DTPicker2");
  DTPicker2->setCalendarPopup(true);
  place(DTPicker2, 182, 18, 100, 21);
  lbWeekday = label("lbWeekday", QString(), 182, 42);
  lbWeekday->setMinimumWidth(qRound(100 * k));
  cbEveryYear = new QCheckBox("Every Year", Panel1);
  cbEveryYear->setObjectName("cbEveryYear");
  place(cbEveryYear, 182, 60, 100, 17);

  lbAlarm = label("lbAlarm", "Alarm", 288, 2);
  MaskEdit = new QLineEdit(Panel1);
  MaskEdit->setObjectName("MaskEdit");
  MaskEdit->setInputMask("99:99;_");
  place(MaskEdit, 288, 18, 42, 21);
  lbRepeats = label("lbRepeats", "Repeats", 334, 2);
  edMax = new QLineEdit("1", Panel1);
  edMax->setObjectName("edMax");
  edMax->setMaxLength(2);
  place(edMax, 334, 18, 24, 21);
  UpDown1 = new QSpinBox(Panel1);
  UpDown1->setObjectName("UpDown1");
  UpDown1->setRange(1, 10);
  UpDown1->setValue(1);
  place(UpDown1, 358, 18, 18, 21);
  lbSound = label("lbSound", "Sound", 380, 2);
  cbxSound = new QComboBox(Panel1);
  cbxSound->setObjectName("cbxSound");
  cbxSound->setEditable(true);
  cbxSound->setInsertPolicy(QComboBox::NoInsert);
  cbxSound->addItem("Qtc.wav");
  place(cbxSound, 380, 18, 90, 21);
  btSound = new QPushButton("....", Panel1);
  btSound->setObjectName("btSound");
  btSound->setToolTip("Avaa tiedosto");
  place(btSound, 472, 18, 24, 21);
  btTest = new QPushButton("T", Panel1);
  btTest->setObjectName("btTest");
  btTest->setToolTip("Testi");
  place(btTest, 498, 18, 20, 21);
  lbTime = label("lbTime", "Time", 524, 2);
  MaskEdit2 = new QLineEdit(Panel1);
  MaskEdit2->setObjectName("MaskEdit2");
  MaskEdit2->setInputMask("99:99;_");
  place(MaskEdit2, 524, 18, 42, 21);

  lbMess = label("lbMess", "Remainder", 400, 46);
  edMess = new QLineEdit(Panel1);
  edMess->setObjectName("edMess");
  place(edMess, 400, 62, 136, 21);
  btPgm = new QPushButton("....", Panel1);
  btPgm->setObjectName("btPgm");
  btPgm->setToolTip("Hae tällä haluttu käynnistettävä tiedosto. ");
  place(btPgm, 540, 62, 24, 21);
  lbYear = label("lbYear", "Birth Year", 575, 46);
  edYear = new QLineEdit(Panel1);
  edYear->setObjectName("edYear");
  edYear->setInputMask("9999;_");
  place(edYear, 572, 62, 40, 21);
  lbEmail = label("lbEmail", "Email", 400, 86);
  edEmail = new QLineEdit(Panel1);
  edEmail->setObjectName("edEmail");
  place(edEmail, 400, 100, 136, 21);

  edMarks = new QLineEdit("19", Panel1);
  edMarks->setObjectName("edMarks");
  edMarks->setToolTip("Visible in calendar line");
  place(edMarks, 4, 100, 30, 21);
  edLines = new QLineEdit("30", Panel1);
  edLines->setObjectName("edLines");
  place(edLines, 38, 100, 30, 21);
  btClear1 = new QPushButton("&Clear Fields", Panel1);
  btClear1->setObjectName("btClear1");
  btClear1->setToolTip("Time, Remainder, Year, Email will be cleared");
  place(btClear1, 288, 98, 100, 24);

  btNew = new QPushButton("&New Alert", Panel1);
  btNew->setObjectName("btNew");
  place(btNew, 622, 4, 128, 24);
  btChange = new QPushButton("Into &Grid", Panel1);
  btChange->setObjectName("btChange");
  place(btChange, 622, 32, 128, 24);
  btDelete = new QPushButton("&Delete", Panel1);
  btDelete->setObjectName("btDelete");
  place(btDelete, 622, 60, 128, 24);
  btOK1 = new QPushButton("&Save the Grid", Panel1);
  btOK1->setObjectName("btOK1");
  place(btOK1, 622, 88, 128, 24);

  connect(Save1, &QAction::triggered, this, &TEdi3Form::Save1Click);
  connect(Undo1, &QAction::triggered, this, &TEdi3Form::Undo1Click);
  connect(Print1, &QAction::triggered, this, &TEdi3Form::Print1Click);
  connect(Show1, &QAction::triggered, this, &TEdi3Form::Show1Click);
  connect(Close1, &QAction::triggered, this, &TEdi3Form::Close1Click);
  connect(Copy1, &QAction::triggered, this, &TEdi3Form::Copy1Click);
  connect(Cut1, &QAction::triggered, this, &TEdi3Form::Cut1Click);
  connect(Paste1, &QAction::triggered, this, &TEdi3Form::Paste1Click);
  connect(Clear1, &QAction::triggered, this, &TEdi3Form::Clear1Click);
  connect(Check1, &QAction::triggered, this, &TEdi3Form::Check1Click);
  connect(Search1, &QAction::triggered, this, &TEdi3Form::Search1Click);
  connect(Advice1, &QAction::triggered, this, &TEdi3Form::Advice1Click);
  connect(btNew, &QPushButton::clicked, this, &TEdi3Form::btNewClick);
  connect(btChange, &QPushButton::clicked, this, &TEdi3Form::btChangeClick);
  connect(btDelete, &QPushButton::clicked, this, &TEdi3Form::btDeleteClick);
  connect(btOK1, &QPushButton::clicked, this, &TEdi3Form::btOK1Click);
  connect(btClear1, &QPushButton::clicked, this, &TEdi3Form::btClear1Click);
  connect(btTest, &QPushButton::clicked, this, &TEdi3Form::btTestClick);
  connect(btSound, &QPushButton::clicked, this, &TEdi3Form::btSoundClick);
  connect(btPgm, &QPushButton::clicked, this, &TEdi3Form::btPgmClick);
  connect(cb1, &QCheckBox::clicked, this, &TEdi3Form::cb1Click);
  connect(cb2, &QCheckBox::clicked, this, &TEdi3Form::cb2Click);
  connect(DTPicker2, &QDateEdit::dateChanged, this, &TEdi3Form::DTPicker2Change);
  connect(UpDown1, &QSpinBox::valueChanged, this,
          [this](int v) { edMax->setText(QString::number(v)); });

  connect(StringGrid1, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int oldRow, int) {
            if (inLoad_ || row < 0) return;
            StringGrid1SelectCell(col, row + 1);
            if (row != oldRow) StringGrid1Click();
          });
  // A click on the row that was already current runs the row click too.
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int) {
    if (row == rowAtPress_) StringGrid1Click();
  });
  StringGrid1->viewport()->installEventFilter(this);
  edMess->installEventFilter(this);
}

void TEdi3Form::FormCreate() {
  resize(large_ ? 928 : 762, large_ ? 525 : 420);
  // Smallest size; never larger than the screen.
  setMinimumSize(large_ ? QSize(923, 230) : QSize(790, 196));
  if (QScreen* sc = QGuiApplication::primaryScreen()) setMaximumSize(sc->size());

  platform::IniFile ini(platform::MainSettingsFile());
  std::string fEdi = ini.ReadString("MamForm", "fEdi", "-1");
  if (fEdi != "-1" && large_) {
    int top = platform::StrToIntDef(astro::GetFields(fEdi, ",", 2, 1), y());
    int left = platform::StrToIntDef(astro::GetFields(fEdi, ",", 3, 1), x());
    int h = platform::StrToIntDef(astro::GetFields(fEdi, ",", 4, 1), height());
    int w = platform::StrToIntDef(astro::GetFields(fEdi, ",", 5, 1), width());
    move(left, top);
    resize(w, h);
  }
  Set = ini.ReadString("MamForm", "Set", "-1");
  std::string day = ini.ReadString("Edi3Form", "mDay", "-1");
  if (day != "-1") mDay = Q(day);
  int meet = ini.ReadInteger("Edi3Form", "iMeet", -1);
  if (meet != -1) iMeet = meet;

  int widths[shell::kAlertColumns] = {25, 85, 40, 35, 80, 40, 0, 40, large_ ? 210 : 180, 40};
  widths[shell::kColMessage] = large_ ? 160 : edMess->width() + 60;
  if (large_) {
    edMess->setGeometry(501, edMess->y(), 170, edMess->height());
    edEmail->setGeometry(501, edEmail->y(), 170, edEmail->height());
    btPgm->move(675, btPgm->y());
    edYear->setGeometry(715, edYear->y(), 49, edYear->height());
    lbYear->move(719, lbYear->y());
    lbMess->move(501, lbMess->y());
    lbEmail->move(501, lbEmail->y());
    for (QPushButton* b : {btNew, btChange, btDelete, btOK1}) b->move(777, b->y());
    widths[shell::kColMessage] = edMess->width() - 10;
  }
  for (int c = 0; c < shell::kAlertColumns; ++c) StringGrid1->setColumnWidth(c, widths[c]);
  // Line numbers, repeats and weekday names in their boxes.
  QStringList weekdays;
  for (int d = 1; d <= 7; ++d) weekdays << Q(astro::DayName(year{2024} / January / std::chrono::day(d)));
  platform::ReserveTexts(lbWeekday, weekdays);
  platform::ReserveTexts(edNro, {"9999"});
  platform::ReserveTexts(edMax, {"10"});
  platform::FitToTexts(this);

  LoadAlertFile();
  cbxSound->addItems({"qtc.wav", "baby.wav", "bird.wav", "bugle.wav", "horn.wav", "rooster.wav",
                      "ship.wav", "siren.wav"});
  cbxSound->setCurrentText("bird.wav");

  DTPicker2->setDate(ToQDate(Today()));
  DTPicker2Change();
  MaskEdit->setText(mDay);

  shell::PanelDefaults d;
  if (shell::ReadPanelSet(Set, d)) {
    SetDayWordMode(!d.dateMode);
    if (d.dateMode) {
      cbEveryYear->setChecked(d.everyYear);
    } else {
      if (d.dayWordIndex >= 0 && d.dayWordIndex < cbx1->count())
        cbx1->setCurrentIndex(d.dayWordIndex);
      if (d.wholeDay) cbWholeDay->setChecked(true);
    }
    edMax->setText(Q(d.repeats));
    if (d.soundIndex >= 0 && d.soundIndex < cbxSound->count())
      cbxSound->setCurrentIndex(d.soundIndex);
  }

  if (MamForm) {
    edMarks->setText(QString::number(MamForm->MemoLineWidth));
    edLines->setText(QString::number(MamForm->MemoLineCount));
  }
  for (QWidget* w : {static_cast<QWidget*>(lbYear), static_cast<QWidget*>(edYear),
                     static_cast<QWidget*>(lbEmail), static_cast<QWidget*>(edEmail)})
    w->hide();
}

void TEdi3Form::ConnectChanges() {
  auto enable = [this] { btChange->setEnabled(true); };
  for (QLineEdit* e : {MaskEdit, edMax, MaskEdit2, edMess, edYear, edEmail})
    connect(e, &QLineEdit::textChanged, this, enable);
  connect(cbWholeDay, &QCheckBox::toggled, this, enable);
  connect(cbxSound, &QComboBox::currentTextChanged, this, enable);
  connect(UpDown1, &QSpinBox::valueChanged, this, enable);
  connect(edMarks, &QLineEdit::textChanged, this, &TEdi3Form::edMarksChange);
  connect(edLines, &QLineEdit::textChanged, this, &TEdi3Form::edLinesChange);
}

void TEdi3Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TEdi3Form::FormShow() {
  if (!LoadAlertFile())
    platform::ShowMessage(shell::AlertReadFailText(shell::AlertFilePath()));
  btChange->setEnabled(false);
  btDelete->setEnabled(false);
  btOK1->setEnabled(false);
  if (!UniForm) UniForm = new TUniForm();
}

void TEdi3Form::closeEvent(QCloseEvent* e) {
  Settings();
  e->accept();
}

void TEdi3Form::Settings() {
  platform::IniFile ini(platform::MainSettingsFile());
  platform::IniValues main;
  if (windowState() == Qt::WindowNoState)
    main.emplace_back("fEdi", "0," + std::to_string(y()) + "," + std::to_string(x()) + "," +
                                  std::to_string(height()) + "," + std::to_string(width()));
  main.emplace_back("Set", Set);
  main.emplace_back("Marks", S(edMarks->text()));
  main.emplace_back("Lines", S(edLines->text()));
  bool ok = ini.RewriteSection("MamForm", main);
  ok = ini.RewriteSection("Edi3Form", {{"mDay", S(mDay)}, {"iMeet", std::to_string(iMeet)}}) && ok;
  if (!ok) platform::ShowMessage(astro::ResStr(65214) + ": " + ini.FileName().string());
}

bool TEdi3Form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonPress)
    rowAtPress_ = StringGrid1->currentRow();
  if (watched == edMess && event->type() == QEvent::MouseButtonDblClick) edMessDblClick();
  return QWidget::eventFilter(watched, event);
}

// Grid access.

int TEdi3Form::DataRowCount() const { return StringGrid1->rowCount(); }

QString TEdi3Form::Cells(int col, int row) const {
  if (row == 0) {
    QTableWidgetItem* h = StringGrid1->horizontalHeaderItem(col);
    return h ? h->text() : QString();
  }
  QTableWidgetItem* it = StringGrid1->item(row - 1, col);
  return it ? it->text() : QString();
}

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

void TEdi3Form::SetRow(int row) {
  if (row < 1 || row > DataRowCount()) return;
  int col = StringGrid1->currentColumn();
  StringGrid1->setCurrentCell(row - 1, col < 0 ? 0 : col);
}

void TEdi3Form::EnsureRowCount(int dataRows) {
  if (StringGrid1->rowCount() < dataRows) StringGrid1->setRowCount(dataRows);
}

shell::AlertRow TEdi3Form::RowAt(int row) const {
  shell::AlertRow r;
  for (int c = 0; c < shell::kAlertColumns; ++c) r.cells[c] = S(Cells(c, row));
  if (QTableWidgetItem* it = StringGrid1->item(row - 1, shell::kColSerial))
    r.extra = S(it->data(kExtraRole).toString());
  return r;
}

std::vector<shell::AlertRow> TEdi3Form::Rows() const {
  std::vector<shell::AlertRow> rows;
  for (int r = 1; r <= DataRowCount(); ++r) rows.push_back(RowAt(r));
  return rows;
}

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
  StringGrid1->item(row - 1, shell::kColSerial)->setData(kExtraRole, Q(r.extra));
}

std::string TEdi3Form::RowToLine(int row) const { return shell::RowToLine(RowAt(row)); }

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
        loaded_.push_back(shell::CanonicalAlertLine(l));
      }
    } else {
      ok = false;
    }
  }
  platform::FitGridToTexts(StringGrid1);
  inLoad_ = false;
  return ok;
}

void TEdi3Form::ClearGridCells() {
  for (int r = 1; r <= DataRowCount(); ++r)
    for (int c = shell::kColDate; c <= shell::kColEmail; ++c)
      if (QTableWidgetItem* it = StringGrid1->item(r - 1, c)) it->setText(QString());
}

void TEdi3Form::ClearFields() {
  cbEveryYear->setChecked(false);
  cbWholeDay->setChecked(false);
  DTPicker2->setDate(ToQDate(Today()));
  cbx1->setCurrentText(QString());
  for (QLineEdit* e : {MaskEdit, MaskEdit2, edMax, edMess, edYear, edEmail}) e->clear();
  cbxSound->setCurrentText(QString());
}

// The panel.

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
  if (MamForm) MamForm->MemoLineWidth = platform::StrToIntDef(S(edMarks->text()), 32);
}

void TEdi3Form::edLinesChange() {
  if (MamForm) MamForm->MemoLineCount = platform::StrToIntDef(S(edLines->text()), 19);
}

void TEdi3Form::edMessDblClick() {
  StringGrid1->setColumnWidth(shell::kColMessage, edMess->width() + 60);
}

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
  year_month_day today = Today();
  shell::BuiltAlert b = shell::BuildAlertLine(e, today);
  Set = b.set;
  if (b.pickerToday) DTPicker2->setDate(ToQDate(today));
  return b.line;
}

void TEdi3Form::StringGrid1SelectCell(int col, int row) {
  selCol_ = col;
  selRow_ = row;
}

void TEdi3Form::StringGrid1Click() {
  int row = Row();
  if (row < 1) return;
  btChange->setEnabled(true);
  btDelete->setEnabled(true);
  edNro->setText(QString::number(row));
  shell::RowEntry r = shell::ReadRowEntry(RowAt(row));
  cbEveryYear->setChecked(r.everyYear);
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
  if (edNro->text().isEmpty() || !ok || row < 1) {
    row = LastUsedRow() + 1;
    edNro->setText(QString::number(row));
  }
  std::string line = BuildAlertLine();
  // Fields the panel does not show stay with the row.
  if (row <= DataRowCount()) {
    std::string extra = RowAt(row).extra;
    if (!extra.empty()) line += "\t" + extra;
  }
  PutLineInRow(row, line);
  platform::FitGridToTexts(StringGrid1);
  RememberEntry();
  SetRow(row);
  StringGrid1->setFocus();
}

void TEdi3Form::btNewClick() {
  btChange->setEnabled(true);
  btDelete->setEnabled(false);
  btOK1->setEnabled(false);
  bool dayWord = cb1->isChecked(), everyYear = cbEveryYear->isChecked();
  bool wholeDay = cbWholeDay->isChecked();
  QString word = cbx1->currentText(), alarm = MaskEdit->text(), sound = cbxSound->currentText();
  QString repeats = edMax->text(), event = MaskEdit2->text(), message = edMess->text();
  QString email = edEmail->text(), yearText = edYear->text();

  int n = LastUsedRow();
  edNro->setText(QString::number(n + 1));
  StringGrid1->setRowCount(n + 1);
  if (Row() == n + 1) StringGrid1Click();
  else SetRow(n + 1);

  SetDayWordMode(dayWord);
  cbEveryYear->setChecked(everyYear);
  cbx1->setCurrentText(word);
  MaskEdit->setText(alarm);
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

void TEdi3Form::Clear1Click() {
  ClearFields();
  ClearGridCells();
}

// Clipboard of one cell.

void TEdi3Form::Copy1Click() { clip_ = Cells(selCol_, selRow_); }

void TEdi3Form::Cut1Click() {
  clip_ = Cells(selCol_, selRow_);
  SetCells(selCol_, selRow_, QString());
}

void TEdi3Form::Paste1Click() {
  SetCells(selCol_, selRow_, clip_);
  platform::FitGridToTexts(StringGrid1);
}

// Saving.

bool TEdi3Form::SaveAlertFile(int skipRow) {
  shell::AlertSaveResult r = shell::SaveAlertRows(shell::AlertFilePath(), Rows(), skipRow, loaded_);
  if (r.status != shell::AlertSaveResult::Status::Saved) return false;
  setWindowTitle(Q(astro::ResStr(65225) + astro::ResStr(65164)));
  loaded_.clear();
  for (const auto& l : r.lines) loaded_.push_back(shell::CanonicalAlertLine(l));
  // The line buffer holds what was written, as the other users of it expect.
  if (!UniForm) UniForm = new TUniForm();
  QStringList text;
  for (const auto& l : r.lines) text << Q(l);
  UniForm->Memo1->setPlainText(text.join('\n'));
  // The grid shows what the file now holds when alerts were merged in.
  if (r.merged) LoadAlertFile();
  return true;
}

void TEdi3Form::Save1Click() { SaveAlertFile(0); }

void TEdi3Form::btOK1Click() {
  // A save that failed or was called off keeps the grid and the window.
  if (!SaveAlertFile(0)) return;
  ClearGridCells();
  close();
}

void TEdi3Form::btDeleteClick() {
  btOK1->setEnabled(true);
  if (!SaveAlertFile(edNro->text().toInt())) return;
  ClearGridCells();
  LoadAlertFile();
}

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

void TEdi3Form::Print1Click() {
  std::vector<std::string> lines = shell::PrintLines(Rows());
  if (lines.empty()) {
    platform::ShowMessage(astro::ResStr(65121));
    return;
  }
  QPrinter printer;
  if (PrinterSetup && PrinterSetup(printer)) PrintPlainLines(printer, lines);
}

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

// Other commands.

void TEdi3Form::Close1Click() {
  close();
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void TEdi3Form::Check1Click() {
  if (OpenTextEditor) OpenTextEditor(this);
}

void TEdi3Form::Search1Click() {
  if (OpenSearch) OpenSearch(this);
}

void TEdi3Form::Advice1Click() {
  if (MamForm) OpenReadme(MamForm->OpenDocument);
  else OpenReadme([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}
