/*
 * Lists the events of one year in a grid and prints them. CountClick turns the year text and the
 * B.C. flag into a year number, BuildAlmanac runs the search held in search_, and FillAlmanacGrid
 * copies the resulting table into the grid. While the search runs, the form receives its progress
 * through Start, Step and Finish. A filled grid item carries its event twice: as a whole line,
 * which PrintTo reads, and as three fields, which the delegate draws in columns. The columns
 * depend on the widest date and time, so these are handed to the delegate after the rows are
 * filled.
 */
#include "AlmanacForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QApplication>
#include <algorithm>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Almanac.h"
#include "AngleText.h"
#include "Clock.h"
#include "MenuBar.h"
#include "NavWindow.h"
#include "PolavenSettings.h"
#include "ResultSink.h"
#include "TextFit.h"

// The constructor does not set this pointer, so the creator has to; the destructor clears it.
TAlmanacForm* AlmanacForm = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr int kColumnWidth = 478;
constexpr int kRowHeight = 16;
constexpr int kFirstRows = 85;
// Both FormCreate and closeEvent use this key, so the place saved at closing is the one restored
// at the next opening.
constexpr const char* kPositionKey = "fAlmanac";

// A row's date, time and event name in columns of their own, so that every
// name starts at the same place whatever the font makes of the blanks
// between them. The row's text stays the whole line.
class RowFieldsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Holds a QStringList of exactly date, time and name, in that order. An item with any other
  // number of fields is drawn and measured as ordinary text.
  static constexpr int kFieldsRole = Qt::UserRole;

  // The widest date and time of the list.
  void SetWidest(const QString& date, const QString& time) {
    widestDate_ = date;
    widestTime_ = time;
  }

  // Lets the style draw the cell without its text, then draws the three fields itself at x
  // positions shared by all rows.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QStringList fields = index.data(kFieldsRole).toStringList();
    if (fields.size() != 3) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With the text left in, the style would draw the whole line underneath the three fields.
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);  // background, selection, focus
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(Margin(w), 0, -Margin(w), 0);
    const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // The view uses the same painter for the cells that follow, so font and pen must be put back
    // afterwards.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QFontMetrics fm(opt.font);
    // Offsets from the left edge of the text area. With a widest date of 60 pixels, a widest time
    // of 30 and blanks of 4, the time starts at 60 + 12 = 72 and the name at 72 + 30 + 16 = 118.
    const int starts[3] = {0, DateWidth(fm) + fm.horizontalAdvance("   "),
                           DateWidth(fm) + fm.horizontalAdvance("   ") + TimeWidth(fm) + fm.horizontalAdvance("    ")};
    // The name's ink starts at its column: letters stand off their pen
    // position by different amounts ("T" less than "F"), which a larger
    // font makes visible as a ragged column. Dates and times start with digits.
    for (int i = 0; i < 3; ++i)
      painter->drawText(room.adjusted(starts[i] - (i == 2 ? InkOffset(fm, fields[i]) : 0), 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fields[i]);
    painter->restore();
  }

  // Must add up the same widths and blanks as paint, or the end of a long name would be cut off.
  // The larger of this sum and the style's own hint wins.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QStringList fields = index.data(kFieldsRole).toStringList();
    if (fields.size() != 3) return size;
    const QFontMetrics fm(option.font);
    const QWidget* w = option.widget;
    // A negative ink offset makes paint move the name to the right, so that amount is added here:
    // an offset of -1 asks for one more pixel. A positive offset moves the name left and needs no
    // room.
    size.setWidth(std::max(size.width(), 2 * Margin(w) + DateWidth(fm) + fm.horizontalAdvance("   ") + TimeWidth(fm) +
                                             fm.horizontalAdvance("    ") + fm.horizontalAdvance(fields[2]) -
                                             std::min(0, InkOffset(fm, fields[2]))));
    return size;
  }

 private:
  static int Margin(const QWidget* w) {
    const QStyle* style = w ? w->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
  }
  // How far right of the pen a text's first letter inks (negative: left).
  static int InkOffset(const QFontMetrics& fm, const QString& text) {
    return text.isEmpty() ? 0 : fm.leftBearing(text.front());
  }
  // Measured with the font of the cell being drawn, so the columns follow a font change without a
  // new call of SetWidest.
  int DateWidth(const QFontMetrics& fm) const { return fm.horizontalAdvance(widestDate_); }
  int TimeWidth(const QFontMetrics& fm) const { return fm.horizontalAdvance(widestTime_); }

  QString widestDate_, widestTime_;
};

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  return l;
}

}  // namespace

TAlmanacForm::TAlmanacForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName("AlmanacForm");
  setWindowTitle("Almanac");
  setAttribute(Qt::WA_DeleteOnClose);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  Close1 = platform::NamedEntry(MainMenu1, "Close1", "&Close Form");
  Print1 = platform::NamedEntry(MainMenu1, "Print1", "&Print");
  Help1 = platform::NamedEntry(MainMenu1, "Help1", "&Help");

  Label1 = Label(this, "Label1", "Year");
  edYear = new QLineEdit(this);
  edYear->setObjectName("edYear");
  edYear->setMaximumWidth(70);
  lbBChr = Label(this, "lbBChr", "B.C.");
  lbBChr->hide();
  Panel3 = new QWidget(this);
  Panel3->setObjectName("Panel3");
  auto* note = new QVBoxLayout(Panel3);
  note->setContentsMargins(2, 2, 2, 2);
  note->addWidget(Label(Panel3, nullptr, "Year 3 B.C. = -2"));
  note->addWidget(Label(Panel3, nullptr, "in the almanac"));
  RadioButton1 = new QRadioButton("partial", this);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2 = new QRadioButton("total", this);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton2->setToolTip("Planet proximities shown ");
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  auto* duration = new QVBoxLayout(Panel2);
  duration->setContentsMargins(2, 2, 2, 2);
  duration->addWidget(Label(Panel2, nullptr, "With 166 MHz Pentium-"));
  duration->addWidget(Label(Panel2, nullptr, "processor 30 seconds"));
  Count = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), "Count", this);
  Count->setObjectName("Count");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->hide();

  StringGrid1 = new QTableWidget(kFirstRows, 1, this);
  StringGrid1->setObjectName("StringGrid1");
  // Without headers the grid consists of its one column, its frame and the scroll bar, which is
  // what FitGridWidth adds up.
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setColumnWidth(0, kColumnWidth);
  // The style's smallest row would otherwise overrule the designed height.
  StringGrid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
  StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // FillAlmanacGrid casts the grid's delegate back to this class without a check, so no other kind
  // may be installed.
  StringGrid1->setItemDelegate(new RowFieldsDelegate(StringGrid1));
  FitGridWidth();

  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(edYear);
  top->addWidget(lbBChr);
  top->addWidget(Panel3);
  auto* modes = new QVBoxLayout;
  modes->addWidget(RadioButton1);
  modes->addWidget(RadioButton2);
  top->addLayout(modes);
  top->addWidget(Panel2);
  top->addStretch();
  top->addWidget(Count);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(MainMenu1);
  layout->addLayout(top);
  layout->addWidget(ProgressBar1);
  layout->addWidget(StringGrid1);
  // The window follows its layout's size and cannot be resized by hand; showing or hiding a panel
  // or the progress bar changes its size.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(Close1, &QAction::triggered, this, &QWidget::close);
  connect(Print1, &QAction::triggered, this, &TAlmanacForm::Print1Click);
  connect(Help1, &QAction::triggered, this, [] { nav::OpenNavigationHelp(); });
  connect(edYear, &QLineEdit::textChanged, this, &TAlmanacForm::edYearChange);
  // The clicked signal comes from the user only. The setChecked call in FormCreate does not emit
  // it and so does not run the handler.
  connect(RadioButton1, &QRadioButton::clicked, this, &TAlmanacForm::RadioButton1Click);
  connect(RadioButton2, &QRadioButton::clicked, this, &TAlmanacForm::RadioButton2Click);
  connect(Count, &QPushButton::clicked, this, &TAlmanacForm::CountClick);
  // Comes last because it uses the widgets created above.
  FormCreate();
}

TAlmanacForm::~TAlmanacForm() {
  // Another form may be registered by the time this one is destroyed; its pointer must survive.
  if (AlmanacForm == this) AlmanacForm = nullptr;
}

void TAlmanacForm::FormCreate() {
  RadioButton1->setChecked(true);
  Panel2->hide();
  nav::PlaceFromSettings(this, kPositionKey);
  Panel3->setVisible(astro::observerInputs().IsBC());
  // The textChanged connection already exists here. Unblocked, filling in the current year would
  // run edYearChange as if the user had typed.
  const QSignalBlocker quiet(edYear);
  edYear->setText(QString::number(static_cast<int>(platform::LocalToday().year())));
}

void TAlmanacForm::ShowBCNote() {
  const bool bc = astro::observerInputs().IsBC();
  lbBChr->setVisible(bc);
  Panel3->setVisible(bc);
}

void TAlmanacForm::ClearGrid() {
  for (int r = 0; r < StringGrid1->rowCount(); ++r)
    if (QTableWidgetItem* item = StringGrid1->item(r, 0)) item->setText(QString());
}

void TAlmanacForm::edYearChange() {
  // An empty box is let through, since it occurs whenever a year is deleted to type another. A
  // refused text is selected, so the next key replaces it.
  if (!edYear->text().isEmpty() && !astro::CheckIntRange(S(edYear->text()), nav::kMaxYear)) edYear->selectAll();
  ClearGrid();
}

void TAlmanacForm::RadioButton1Click() {
  Panel2->hide();
  ClearGrid();
}

void TAlmanacForm::RadioButton2Click() {
  Panel2->show();
  ClearGrid();
}

void TAlmanacForm::CountClick() {
  StringGrid1->show();
  // The flag is read again at each count, because it belongs to the shared observer inputs and can
  // change while this window is open.
  const bool bc = astro::observerInputs().IsBC();
  Panel3->setVisible(bc);
  lbBChr->setVisible(bc);
  int year = 0;
  // A refused year empties the grid and returns before search_ is touched, so its table still
  // holds the previous search.
  if (!nav::AlmanacYear(S(edYear->text()), bc, year)) {
    StringGrid1->setRowCount(0);
    astro::RejectInput(astro::IntRangeMessage(nav::kMaxYear));
    return;
  }
  search_.Table.Year = year;
  BuildAlmanac();
}

void TAlmanacForm::BuildAlmanac() {
  // The progress interface is a private base, so this conversion compiles only inside the class.
  search_.Progress = this;
  // The callback looks at ShowNavigationWindow when it is called, not now, so the owner may set or
  // replace it at any time; left empty, it does nothing.
  search_.OnBadObserver = [this] {
    if (ShowNavigationWindow) ShowNavigationWindow();
  };
  search_.Search(search_.Table.Year, nav::CurrentObserverTexts(), RadioButton2->isChecked());
  FillAlmanacGrid();
}

void TAlmanacForm::FillAlmanacGrid() {
  // Rows beyond the new count are removed together with their items; setItem below replaces the
  // items of the remaining ones, and the grid owns them.
  StringGrid1->setRowCount(search_.Table.Count);
  const QFontMetrics fm = StringGrid1->fontMetrics();
  QString widestDate, widestTime;
  for (int i = 0; i < search_.Table.Count; ++i) {
    const nav::AlmanacRowFields f = nav::AlmanacRow(search_, i);
    auto* item = new QTableWidgetItem(Q(nav::AlmanacRowText(search_, i)));
    item->setData(RowFieldsDelegate::kFieldsRole, QStringList{Q(f.Date), Q(f.Time), Q(f.Name)});
    StringGrid1->setItem(i, 0, item);
    // Compared in pixels rather than characters, as letters differ in width. Date and time are
    // judged separately, so the two widest texts may come from different rows.
    if (fm.horizontalAdvance(Q(f.Date)) > fm.horizontalAdvance(widestDate)) widestDate = Q(f.Date);
    if (fm.horizontalAdvance(Q(f.Time)) > fm.horizontalAdvance(widestTime)) widestTime = Q(f.Time);
  }
  static_cast<RowFieldsDelegate*>(StringGrid1->itemDelegate())->SetWidest(widestDate, widestTime);
  // Every row whole, and the list from its first row.
  platform::FitGridToTexts(StringGrid1);
  // The column may have a new width now, and with the horizontal scroll bar switched off anything
  // beyond the grid's edge could not be reached.
  FitGridWidth();
  StringGrid1->scrollToTop();
}

void TAlmanacForm::FitGridWidth() {
  // A column of 478 pixels, a scroll bar of 16 and a frame of 1 give 478 + 16 + 2 = 496. The bar
  // is always on, so its width always counts.
  StringGrid1->setFixedSize(StringGrid1->columnWidth(0) + StringGrid1->verticalScrollBar()->sizeHint().width() +
                                2 * StringGrid1->frameWidth(),
                            400);
}

void TAlmanacForm::Start(int MaxDays) {
  ProgressBar1->setRange(0, MaxDays);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  doneDays_ = 0;
  repaintGate_.Start();
}

void TAlmanacForm::Step(int DoneDays) {
  // Kept even when the gate holds the bar back, so that Finish knows the true last day. If day 360
  // was shown and 365 was held back, Finish still sets 365.
  doneDays_ = DoneDays;
  // The scan keeps the message loop waiting, and a new value repaints the bar
  // at once: it moves about 20 times a second, not once a day.
  if (repaintGate_.Due()) ProgressBar1->setValue(DoneDays);
}

void TAlmanacForm::Finish() {
  ProgressBar1->hide();
  ProgressBar1->setValue(doneDays_);
}

void TAlmanacForm::Print1Click() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName("PrintDialog1");
  if (dialog.exec() != QDialog::Accepted) return;
  PrintTo(printer);
}

void TAlmanacForm::PrintTo(QPrinter& printer) {
  std::vector<std::string> rows;
  for (int r = 0; r < StringGrid1->rowCount(); ++r) {
    const QTableWidgetItem* item = StringGrid1->item(r, 0);
    // A cell without an item gives an empty line, so the lines keep the numbering of the grid's
    // rows.
    rows.push_back(item ? S(item->text()) : std::string());
  }
  // The year is the one last searched, not the text in edYear, which may have been edited since.
  // The page height is in pixels at the printer's resolution, so the printer must be set up before
  // this call.
  const std::vector<nav::PrintText> texts =
      nav::AlmanacPrintLayout(search_.Table.Year, rows, printer.pageLayout().paintRectPixels(printer.resolution()).height());
  nav::PrintTexts(printer, texts, QFont("Monospace"));
}

void TAlmanacForm::closeEvent(QCloseEvent* e) {
  // Saved while the window still exists; accepting the event lets it close, and WA_DeleteOnClose
  // then frees it.
  nav::SavePlace(this, kPositionKey, false);
  e->accept();
}
