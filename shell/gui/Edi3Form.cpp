/*
 * Builds the alert editor window, a grid of alerts above a panel of entry fields, and handles its
 * opening, closing and stored settings. The constructor creates the widgets, then sizes and fills
 * them from the settings file, and only then connects the signals that mark a field as changed.
 * Each show by the program loads the alert file again and disables the change, delete and save
 * buttons. Closing first settles unsaved work, in windows it opened and in its own grid, then
 * writes the settings. The flag for 120 pixels per inch steers both the layout and which parts of
 * the stored place are used.
 */
#include "Edi3Form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "AlertFile.h"
#include "Edi3FormParts.h"
#include "Folders.h"
#include "IniFile.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "ScreenBound.h"
#include "TextFit.h"
#include "TextUtil.h"
#include "UniForm.h"
#include "ScreenPlace.h"

using namespace std::chrono;
using edi3::Q;
using edi3::S;

TEdi3Form* Edi3Form = nullptr;

namespace {

// True at exactly 120 logical pixels per inch, which is 1.25 times the usual 96; other scalings
// and a missing screen count as normal.
bool LargeScreen() {
  QScreen* sc = QGuiApplication::primaryScreen();
  return sc && qRound(sc->logicalDotsPerInch()) == 120;
}

}  // namespace

TEdi3Form::TEdi3Form(OwnerLinks links, QWidget* parent) : QWidget(parent), links_(std::move(links)) {
  setObjectName("Edi3Form");
  setWindowTitle("Alert Editor");
  // Must be set before CreateComponents and FormCreate, which both lay out by it.
  large_ = LargeScreen();
  // The dialogs sit behind replaceable function members, so a caller can put another picker in
  // their place without touching the click handlers.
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
  // Comes last so that filling the fields in FormCreate neither enables the change button nor runs
  // the edMarks and edLines handlers.
  ConnectChanges();
}

void TEdi3Form::CreateComponents() {
  const double k = large_ ? 1.25 : 1.0;
  // Scales the designed position and size: on a large screen 4, 18, 24, 21 becomes 5, 23, 30, 26.
  auto place = [k](QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(qRound(x * k), qRound(y * k), qRound(width * k), qRound(height * k));
  };
  // Labels are created inside Panel1, so the panel has to exist before the first call.
  auto label = [&](const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, Panel1);
    l->setObjectName(name);
    l->move(qRound(x * k), qRound(y * k));
    return l;
  };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateMenuBar(layout);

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
  // Nine captions in column order, followed by a blank one; a change of order here has to go with
  // the column order.
  for (int id : {65178, 65197, 65194, 65169, 65171, 65172, 65170, 65176, 65198})
    captions << Q(astro::ResStr(id));
  captions << QString();
  StringGrid1->setHorizontalHeaderLabels(captions);
  layout->addWidget(StringGrid1, 1);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  // A fixed height makes the panel's minimum equal its height, which FormCreate relies on to
  // measure its growth. Spare window height goes to the grid, which has the stretch.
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
  // The order matters: FormCreate picks an entry by the stored day word index, with "Daily" as 0.
  // NoInsert keeps typed text from adding entries and shifting that list.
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
  // Its text stays at the top when room opens beside it, clear of "Every Year" below.
  lbWeekday->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lbWeekday->setMinimumWidth(qRound(100 * k));
  cbEveryYear = new QCheckBox("Every Year", Panel1);
  cbEveryYear->setObjectName("cbEveryYear");
  place(cbEveryYear, 182, 60, 100, 17);

  lbAlarm = label("lbAlarm", "Alarm", 288, 2);
  MaskEdit = new QLineEdit(Panel1);
  MaskEdit->setObjectName("MaskEdit");
  // With this mask text() leaves out the blanks but keeps the colon, so a field with no digits
  // reads ":" and not an empty string. The same holds for MaskEdit2.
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

  // The command buttons form a column of their own: room that opens beside
  // them moves and lengthens the column, the buttons stay alike.
  commands_ = new QWidget(Panel1);
  platform::KeepApart(commands_);
  place(commands_, 622, 4, 128, 108);
  // The four buttons are placed relative to commands_, so moving the column carries them along.
  btNew = new QPushButton("&New Alert", commands_);
  btNew->setObjectName("btNew");
  place(btNew, 0, 0, 128, 24);
  btChange = new QPushButton("Into &Grid", commands_);
  btChange->setObjectName("btChange");
  place(btChange, 0, 28, 128, 24);
  btDelete = new QPushButton("&Delete", commands_);
  btDelete->setObjectName("btDelete");
  place(btDelete, 0, 56, 128, 24);
  btOK1 = new QPushButton("&Save the Grid", commands_);
  btOK1->setObjectName("btOK1");
  place(btOK1, 0, 84, 128, 24);

  connect(btNew, &QPushButton::clicked, this, &TEdi3Form::btNewClick);
  connect(btChange, &QPushButton::clicked, this, &TEdi3Form::btChangeClick);
  connect(btDelete, &QPushButton::clicked, this, &TEdi3Form::btDeleteClick);
  connect(btOK1, &QPushButton::clicked, this, &TEdi3Form::btOK1Click);
  connect(btClear1, &QPushButton::clicked, this, &TEdi3Form::btClear1Click);
  connect(btTest, &QPushButton::clicked, this, &TEdi3Form::btTestClick);
  connect(btSound, &QPushButton::clicked, this, &TEdi3Form::btSoundClick);
  connect(btPgm, &QPushButton::clicked, this, &TEdi3Form::btPgmClick);
  // cb1 and cb2 answer to clicked, so setting them from code does not run their handlers. The date
  // field below is different: setDate from code also signals when the date changes.
  connect(cb1, &QCheckBox::clicked, this, &TEdi3Form::cb1Click);
  connect(cb2, &QCheckBox::clicked, this, &TEdi3Form::cb2Click);
  connect(DTPicker2, &QDateEdit::dateChanged, this, &TEdi3Form::DTPicker2Change);
  // Runs one way: the spin box writes the text field, while typing there leaves the spin box where
  // it was.
  connect(UpDown1, &QSpinBox::valueChanged, this,
          [this](int v) { edMax->setText(QString::number(v)); });

  connect(StringGrid1, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int oldRow, int) {
            // inLoad_ mutes the changes made while the grid is being filled, and a negative row
            // means there is no current cell.
            if (inLoad_ || row < 0) return;
            // The table counts rows from 0 without its header, while the handler takes them from
            // 1, so the first alert is passed as row 1. A move within the same row selects the
            // cell but does not run the row click.
            StringGrid1SelectCell(col, row + 1);
            if (row != oldRow) StringGrid1Click();
          });
  // A click on the row that was already current runs the row click too.
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int) {
    // Going from row 2 to row 5 records 2 at the press; the selection change runs the row click,
    // and this test fails, so it runs once. A second click on row 5 records 5, no row change
    // comes, and this line runs it.
    if (row == rowAtPress_) StringGrid1Click();
  });
  // Mouse presses in a table arrive at its viewport, not at the table itself, so the filter has to
  // sit there.
  StringGrid1->viewport()->installEventFilter(this);
  edMess->installEventFilter(this);
}

void TEdi3Form::FormCreate() {
  // On a normal screen the minimum width below is larger than 762, so the window is widened to 790
  // at once.
  resize(large_ ? 928 : 762, large_ ? 525 : 420);
  // Smallest size; never larger than the screen's free area.
  setMinimumSize(large_ ? QSize(923, 230) : QSize(790, 196));
  setMaximumSize(platform::RoomOnScreen(this));

  platform::IniFile ini(platform::MainSettingsFile());
  // "-1" stands for a value that is not stored; for mDay and iMeet the members then keep what they
  // had.
  const std::string fEdi = ini.ReadString("MamForm", "fEdi", "-1");
  Set = ini.ReadString("MamForm", "Set", "-1");
  std::string day = ini.ReadString("Edi3Form", "mDay", "-1");
  if (day != "-1") mDay = Q(day);
  int meet = ini.ReadInteger("Edi3Form", "iMeet", -1);
  if (meet != -1) iMeet = meet;

  // Sets positions that lie within one pixel of the scaled ones; only x and width change, the rows
  // keep their heights.
  if (large_) {
    edMess->setGeometry(501, edMess->y(), 170, edMess->height());
    edEmail->setGeometry(501, edEmail->y(), 170, edEmail->height());
    btPgm->move(675, btPgm->y());
    edYear->setGeometry(715, edYear->y(), 49, edYear->height());
    lbYear->move(719, lbYear->y());
    lbMess->move(501, lbMess->y());
    lbEmail->move(501, lbEmail->y());
    commands_->move(777, commands_->y());
  }
  // Line numbers, repeats and weekday names in their boxes.
  QStringList weekdays;
  // 1 January 2024 was a Monday, so days 1 to 7 give the names from Monday to Sunday.
  for (int d = 1; d <= 7; ++d) weekdays << Q(astro::DayName(year{2024} / January / std::chrono::day(d)));
  platform::ReserveTexts(lbWeekday, weekdays);
  platform::ReserveTexts(edNro, {"9999"});
  platform::ReserveTexts(edMax, {"10"});
  const QStringList sounds = {"qtc.wav", "baby.wav", "bird.wav", "bugle.wav", "horn.wav", "rooster.wav",
                              "ship.wav", "siren.wav"};
  platform::ReserveTexts(cbxSound, sounds);  // the box shows any of them whole
  // Taken before the fitting, so that the difference afterwards is what the texts added.
  const int panelHeight = Panel1->height();
  platform::FitToTexts(this);
  // The room the panel's texts took makes the window higher, where the
  // screen has room; the grid keeps its rows.
  const int taller = Panel1->minimumHeight() - panelHeight;
  // A panel grown from 128 to 150 makes a window of 420 into 442. The inner max keeps the limit
  // from falling below the present height, so a small screen never shrinks the window here.
  if (taller > 0) resize(width(), std::min(height() + taller, std::max(height(), platform::RoomOnScreen(this).height())));
  // The command column shows whole: at 120 pixels per inch its place runs
  // past the designed width.
  constexpr int kColumnMargin = 4;
  // right() is the last pixel inside, hence the extra 1. A column at 777 and 160 wide, in a panel
  // whose contents end at 926, lacks 777 + 160 + 4 - 926 - 1 = 14 pixels.
  const int over = commands_->x() + commands_->width() + kColumnMargin - Panel1->contentsRect().right() - 1;
  if (over > 0) resize(std::min(width() + over, std::max(width(), platform::RoomOnScreen(this).width())), height());
  // The window opens where it was left. On a large-font screen a stored size
  // replaces the fitted one (it holds the texts' room already).
  if (fEdi != "-1") {
    // Fields follow the order Settings writes: 0, top, left, height, width. One that is not a
    // number falls back to the present value. The move comes after any resize, so it works with
    // the final size.
    int top = platform::StrToIntDef(astro::GetFields(fEdi, ",", 2, 1), y());
    int left = platform::StrToIntDef(astro::GetFields(fEdi, ",", 3, 1), x());
    if (large_) {
      int h = platform::StrToIntDef(astro::GetFields(fEdi, ",", 4, 1), height());
      int w = platform::StrToIntDef(astro::GetFields(fEdi, ",", 5, 1), width());
      resize(QSize(w, h).boundedTo(platform::RoomOnScreen(this)));
    }
    platform::MoveOnScreen(this, QPoint(left, top));
  }
  platform::KeepPlace(this, [this] { Settings(); });
  // The message column follows the message box as the texts left it.
  int widths[shell::kAlertColumns] = {25, 85, 40, 35, 80, 40, 0, 40, large_ ? 210 : 180, 40};
  widths[shell::kColMessage] = large_ ? edMess->width() - 10 : edMess->width() + 60;
  for (int c = 0; c < shell::kAlertColumns; ++c) StringGrid1->setColumnWidth(c, widths[c]);

  // The result is not looked at here; FormShow loads again and reports a failure when the window
  // appears.
  LoadAlertFile();
  // These follow the "Qtc.wav" entry added at creation, so a stored sound index of 0 means that
  // entry and 3 means bird.wav.
  cbxSound->addItems(sounds);
  cbxSound->setCurrentText("bird.wav");

  DTPicker2->setDate(edi3::ToQDate(edi3::Today()));
  // setDate signals only when the date differs from the one held, so the direct call makes sure
  // the handler has run.
  DTPicker2Change();
  // mDay goes into the masked alarm field, so it holds a time text and not a day.
  MaskEdit->setText(mDay);

  shell::PanelDefaults d;
  // When the stored set cannot be read, the defaults put in above stay. The indexes are checked
  // against the lists because they come from a settings text.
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

  // The owner's links are optional; without them the boxes keep 19 and 30.
  if (links_.MemoLineWidth) edMarks->setText(QString::number(links_.MemoLineWidth()));
  if (links_.MemoLineCount) edLines->setText(QString::number(links_.MemoLineCount()));
  for (QWidget* w : {static_cast<QWidget*>(lbYear), static_cast<QWidget*>(edYear),
                     static_cast<QWidget*>(lbEmail), static_cast<QWidget*>(edEmail)})
    w->hide();
}

void TEdi3Form::ConnectChanges() {
  // A change in one of these fields, by the user or by code, makes the change button available.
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
  // A spontaneous show comes from the window system, as when a minimised window is restored;
  // loading the file then would replace the grid in the middle of work.
  if (!e->spontaneous()) FormShow();
}

void TEdi3Form::FormShow() {
  if (!LoadAlertFile())
    platform::ShowMessage(shell::AlertReadFailText(shell::AlertFilePath()));
  // Disabled after the load, so a field change made while loading cannot leave the button enabled.
  btChange->setEnabled(false);
  btDelete->setEnabled(false);
  btOK1->setEnabled(false);
  if (!UniForm) UniForm = new TUniForm();
}

void TEdi3Form::closeEvent(QCloseEvent* e) {
  // The text editor it opened goes out of sight with it: it asks first.
  if (!platform::CloseWindowsWithUnsavedWork(this)) {
    e->ignore();
    return;
  }
  // Asked after the opened windows have agreed to close. A refusal at either question ignores the
  // event before any settings are written.
  if (HasUnsavedWork()) {
    // The save is handed over as a callback, and its result lets ConfirmClose learn whether the
    // rows reached the file.
    if (!platform::ConfirmClose("The alert grid has changes that are not saved in " +
                                    astro::ResStr(65225) + ". Save them?",
                                [this] { return SaveAlertFile(0); })) {
      e->ignore();
      return;
    }
  }
  Settings();
  e->accept();
}

// Compares contents with the saved rows instead of keeping a flag, so an edit that is put back no
// longer counts as a change.
bool TEdi3Form::HasUnsavedWork() const { return !shell::SameGridContent(Rows(), savedRows_); }

void TEdi3Form::Settings() {
  platform::IniFile ini(platform::MainSettingsFile());
  platform::IniValues main;
  const QPoint at = platform::FramePlace(this);
  // For example "0,100,200,420,790" is top 100, left 200, height 420, width 790.
  if (platform::PlaceToStore(this))
    main.emplace_back("fEdi", "0," + std::to_string(at.y()) + "," + std::to_string(at.x()) + "," +
                                  std::to_string(height()) + "," + std::to_string(width()));
  main.emplace_back("Set", Set);
  main.emplace_back("Marks", S(edMarks->text()));
  main.emplace_back("Lines", S(edLines->text()));
  bool ok = ini.RewriteSection("MamForm", main);
  // The call stands before "&& ok" so that the second section is written even when the first one
  // failed; one message covers both.
  ok = ini.RewriteSection("Edi3Form", {{"mDay", S(mDay)}, {"iMeet", std::to_string(iMeet)}}) && ok;
  if (!ok) platform::ShowMessage(astro::ResStr(65214) + ": " + ini.FileName().string());
}

bool TEdi3Form::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the press before the table moves its current cell, so this is still the old
  // row.
  if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonPress)
    rowAtPress_ = StringGrid1->currentRow();
  if (watched == edMess && event->type() == QEvent::MouseButtonDblClick) edMessDblClick();
  // Passing the event on lets the table and the text box handle it as usual; the filter only
  // watches.
  return QWidget::eventFilter(watched, event);
}
