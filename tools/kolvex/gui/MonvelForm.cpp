/*
 * Runs the converter's main window, where a currency has one row with a source button, a rate box
 * and a sum box, found by the same table index in bt_, edc_ and ed_. Changes of amount, rate or
 * source go through Count, which converts the texts and leaves the result to Apply. Rates come
 * from the settings at the start and later from a page passed on by TLoadForm; SaveSettings writes
 * them back along with lastGood_. CreateComponents has to run before FormCreate, which scales and
 * fills its widgets. statusGrowth_ is the height added for a wrapped status text, and resizing
 * must account for it.
 */
#include "MonvelForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "Folders.h"
#include "KolboutBox.h"
#include "KolvexSettings.h"
#include "LoadForm.h"
#include "MenuBar.h"
#include "Notifier.h"
#include "RateParser.h"
#include "SingleWindow.h"
#include "StatusText.h"
#include "ScreenBound.h"
#include "ScreenPlace.h"

TMonvelForm* MonvelForm = nullptr;

namespace {

// Window sizes: below 100 pixels per inch, and from 100 on.
constexpr QSize kCompactSmall(340, 184), kFullSmall(805, 550);
// Lower bounds rather than exact sizes: SizeFor takes the larger of these and the fitted small
// size in each direction.
constexpr QSize kCompactLarge(412, 212), kFullLarge(995, 680);
constexpr QSize kDesignSize(342, 184);
constexpr int kRowsHeight = 480;  // the rows' panel: the last row and its margin
// Two thresholds: FormCreate takes the large size at exactly 120, while Size1Click and FullSize
// take it from 100 up.
constexpr int kLargeFontsPpi = 120;
constexpr int kLargeClassPpi = 100;
constexpr int kFullFromHeight = 250;  // a window this high counts as full
constexpr QPoint kDefaultPlace(10, 35);

// Row layout of the three columns.
constexpr int kLeftMargin = 28;
// Row n of a column, counted from 0, lies at 76 + 22 * n, so the third at 120, with 2 pixels
// between boxes 20 high.
constexpr int kFirstRowY = 76;
constexpr int kRowStep = 22;
constexpr int kRowHeight = 20;
constexpr int kColumnX[3] = {kLeftMargin, 262, 500};
constexpr int kSumX = 138;  // the sum box within its column
constexpr int kDesignedSumWidth = 92;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

int ScreenPpi() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? qRound(s->logicalDotsPerInch()) : 96;
}

// The width a sum box needs to show the longest sum whole, in the font and
// style of `like`.
int SumBoxWidth(const QLineEdit* like) {
  // The style is asked as for a real line edit: sunken, with its frame width. A text 60 pixels
  // wide gives 65 of content, and the style adds its frame to that.
  QStyleOptionFrame opt;
  opt.initFrom(like);
  opt.lineWidth = like->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, like);
  opt.state |= QStyle::State_Sunken;
  // A line edit keeps 2 pixels beside its text on each side, and one for the cursor.
  constexpr int kTextMargins = 2 * 2 + 1;
  const QFontMetrics fm = like->fontMetrics();
  const QSize text(fm.horizontalAdvance(QString::fromStdString(kolvex::LongestSumText())) + kTextMargins,
                   fm.height());
  return like->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, like).width();
}

// The decorative strip at the left edge.
QPixmap SidePicture() {
  QPixmap pm(20, 520);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, pm.height());
  g.setColorAt(0, QColor(0, 70, 150));
  g.setColorAt(1, QColor(255, 204, 0));
  p.fillRect(pm.rect(), g);
  return pm;
}

}  // namespace

std::function<int()> TMonvelForm::PixelsPerInch = ScreenPpi;

void TClickLabel::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  // A press dragged off the label and released outside is no click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

TMonvelForm::TMonvelForm(QWidget* owner) : QMainWindow(owner) {
  setObjectName("MonvelForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Kolvex");
  setToolTip("Click Size to open to a large window");
  CreateComponents();
  FormCreate();
}

TMonvelForm::~TMonvelForm() {
  if (MonvelForm == this) MonvelForm = nullptr;
}

TMonvelForm* TMonvelForm::ShowWindow(QWidget* owner) {
  return platform::ShowSingleWindow<TMonvelForm>(MonvelForm, owner);
}

void TMonvelForm::CreateComponents() {
  QMenuBar* menu = menuBar();
  auto entry = [&](QAction*& a, const char* name, const char* caption, void (TMonvelForm::*click)()) {
    a = platform::NamedEntry(menu, name, caption, this, click);
  };
  entry(Close1, "Close1", "&Close", &TMonvelForm::Close1Click);
  entry(Size1, "Size1", "&All Values", &TMonvelForm::Size1Click);
  entry(GetRates1, "GetRates1", "&Get Rates", &TMonvelForm::GetRates1Click);
  entry(OwnSave1, "OwnSave1", "&Own Save", &TMonvelForm::OwnSave1Click);
  entry(Reset1, "Reset1", "&Reset", &TMonvelForm::Reset1Click);
  entry(Help1, "Help1", "&Help", &TMonvelForm::Help1Click);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  setStatusBar(StatusBar1);
  StatusText = AddStatusText(StatusBar1);
  StatusText->setWordWrap(true);

  // The rows scroll where the screen is too small for them all.
  rows_ = new QScrollArea(this);
  rows_->setFrameShape(QFrame::NoFrame);
  // Has no parent until setWidget gives it to the scroll area. Its children are placed by
  // coordinates, not by a layout, so it keeps the size FormCreate gives it.
  auto* body = new QWidget;
  rows_->setWidget(body);
  setCentralWidget(rows_);

  auto* picture = new QLabel(body);
  picture->setObjectName("Image1");
  picture->setPixmap(SidePicture());
  picture->setGeometry(0, 0, 20, 520);

  edFeed = new QLineEdit(body);
  edFeed->setObjectName("edFeed");
  edFeed->setToolTip("Give the amount of money");
  edFeed->setGeometry(kLeftMargin, 4, 90, 22);
  // Sum boxes wider than designed push the columns right and the window wider.
  sumGrowth_ = std::max(0, SumBoxWidth(edFeed) - kDesignedSumWidth);
  // A column is pushed by the sum boxes to its left: with a growth of 10 the third starts at 500 +
  // 2 * 10 = 520.
  auto columnX = [this](int column) { return kColumnX[column] + column * sumGrowth_; };
  lblFeed = new QLabel("EUR", body);
  lblFeed->setObjectName("lblFeed");
  lblFeed->setGeometry(122, 6, 34, 18);
  lbRefresh = new TClickLabel("Updated:", body);
  lbRefresh->setObjectName("lbRefresh");
  QFont f = lbRefresh->font();
  f.setUnderline(true);
  lbRefresh->setFont(f);
  lbRefresh->setGeometry(160, 6, 90, 18);
  connect(lbRefresh, &TClickLabel::clicked, this, &TMonvelForm::lbRefreshClick);
  lbDate = new QLabel(body);
  lbDate->setObjectName("lbDate");
  lbDate->setTextFormat(Qt::PlainText);  // the date comes from a web page
  lbDate->setGeometry(252, 6, 200, 18);
  cbUpdate = new QCheckBox("&Update when started", body);
  cbUpdate->setObjectName("cbUpdate");
  cbUpdate->setGeometry(columnX(1), 30, 200, 20);
  auto* urlLabel = new QLabel("Url:", body);
  urlLabel->setGeometry(kLeftMargin, 32, 26, 18);
  edUrl = new QLineEdit(body);
  edUrl->setObjectName("edUrl");
  edUrl->setGeometry(kLeftMargin + 26, 30, 200, 22);

  auto* former = new QLabel("Former European Currencies", body);
  former->setGeometry(columnX(2), 34, 230, 18);
  QFont bold = former->font();
  bold.setBold(true);
  former->setFont(bold);
  for (int c = 0; c < 3; ++c) {
    const int x = columnX(c);
    const char* heads[3] = {"Currency", "Rate", "Sum"};
    const int offsets[3] = {0, 62, kSumX};
    for (int h = 0; h < 3; ++h) {
      auto* l = new QLabel(heads[h], body);
      l->setFont(bold);
      l->setGeometry(x + offsets[h], kFirstRowY - 20, 80, 18);
    }
  }

  // One group makes the buttons exclusive across the columns; the id is the currency's table
  // index.
  auto* group = new QButtonGroup(this);
  // The next free row of each column, so the table need not be sorted by column.
  int rowInColumn[3] = {0, 0, 0};
  const auto& table = kolvex::Currencies();
  for (int i = 0; i < kolvex::kCurrencyCount; ++i) {
    const kolvex::Currency& cur = table[static_cast<size_t>(i)];
    const int x = columnX(cur.column);
    const int y = kFirstRowY + kRowStep * rowInColumn[cur.column]++;
    const std::string suffix = kolvex::ControlSuffix(cur.code);
    auto* b = new QRadioButton(Q(cur.code), body);
    b->setObjectName(QString::fromStdString(kolvex::ButtonName(cur.code)));
    b->setToolTip(Q(cur.hint));
    b->setGeometry(x, y, 54, kRowHeight);
    group->addButton(b, i);
    connect(b, &QRadioButton::clicked, this, [this, i] { SourceClick(i); });
    auto* rate = new QLineEdit(Q(cur.fixedRate), body);
    rate->setObjectName(QString::fromStdString("edc" + suffix));
    // Connected after the box has its first text: RateChange reads the buttons and all the rate
    // boxes, and these arrays are still being filled.
    connect(rate, &QLineEdit::textChanged, this, &TMonvelForm::RateChange);
    rate->setGeometry(x + 60, y, 76, kRowHeight);
    auto* sum = new QLineEdit(body);
    sum->setObjectName(QString::fromStdString("ed" + suffix));
    sum->setGeometry(x + kSumX, y, kDesignedSumWidth + sumGrowth_, kRowHeight);
    sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bt_[static_cast<size_t>(i)] = b;
    edc_[static_cast<size_t>(i)] = rate;
    ed_[static_cast<size_t>(i)] = sum;
  }
  connect(edFeed, &QLineEdit::textChanged, this, &TMonvelForm::CountThemClick);

  // Room for the download's status words, ten-digit rates and sums.
  platform::ReserveTexts(lbRefresh, {"Updated:", "Loading rates ...", "Cancelled"});
  for (QLineEdit* e : edc_) platform::ReserveTexts(e, {"99999.9999"});
  for (QLineEdit* e : ed_) platform::ReserveTexts(e, {"9999999.99"});
}

void TMonvelForm::FormCreate() {
  // setChecked does not raise clicked, so no count runs here and lblFeed is set by hand.
  bt_[0]->setChecked(true);
  lblFeed->setText("EUR");
  resize(Widened(kDesignSize, 1));
  platform::TextFit(this, platform::TextFit::Window::Kept);  // the menu bar's entries
  QWidget* body = rows_->widget();
  body->resize(Widened(kFullSmall, 3).width(), kRowsHeight);
  fit_ = platform::TextFit(body, platform::TextFit::Window::Kept);
  body->resize(fit_.X(body, body->width()), fit_.Y(body, body->height()));
  ShowRows(false);
  resize(Fitted(Widened(kDesignSize, 1)));

  const platform::IniFile ini(kolvex::SettingsPath());
  const kolvex::StoredState s = kolvex::ReadStoredState(ini);
  QPoint place = kDefaultPlace;
  // Without a stored date the stored address, rates and place are all passed over and the defaults
  // stay.
  if (s.date) {
    lbDate->setText(QString::fromStdString(*s.date));
    edUrl->setText(QString::fromStdString(s.url));
    for (const auto& [code, text] : s.rates)
      if (QLineEdit* e = RateEdit(code)) {
        e->setText(QString::fromStdString(text));
        lastGood_[static_cast<size_t>(kolvex::CurrencyIndex(code))] = text;
      }
    if (s.form) {
      // Stored as top, then left, the order SaveSettings writes: (35, 10) becomes QPoint(10, 35).
      place = QPoint(s.form->second, s.form->first);
    }
  }
  lbRefresh->setCursor(Qt::PointingHandCursor);
  if (PixelsPerInch() == kLargeFontsPpi) resize(SizeFor(kCompactSmall, kCompactLarge, 1, true));
  // A stored place on no screen gives the window's own place.
  platform::MoveOnScreen(this, place, kDefaultPlace);
  platform::KeepPlace(this, [this] { SaveSettings(); });
}

// Only the part from the top of the rows down is scaled in height. With the rows starting at 22, a
// designed 184 becomes 22 plus the fitted 162.
QSize TMonvelForm::Fitted(QSize designed) const {
  const QWidget* body = rows_->widget();
  const int top = rows_->y();
  return {fit_.X(body, designed.width()), top + fit_.Y(body, designed.height() - top)};
}

QSize TMonvelForm::FullSize() const {
  const bool large = PixelsPerInch() >= kLargeClassPpi;
  QSize want = SizeFor(kFullSmall, kFullLarge, 3, large);
  const QSize rows = rows_->widget()->size();
  want = want.expandedTo({rows.width(), rows_->y() + rows.height() + StatusBar1->sizeHint().height()});
  const QSize room = platform::RoomOnScreen(this);
  QSize size = want.boundedTo(room);
  // A scroll bar takes its room beside the rows.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, rows_);
  // With 995 x 740 wanted, room for 1920 x 700 and a 16 pixel bar, the height is cut to 700 and
  // the width grows to 1011.
  if (size.width() < want.width()) size.setHeight(std::min(room.height(), size.height() + bar));
  if (size.height() < want.height()) size.setWidth(std::min(room.width(), size.width() + bar));
  return size;
}

// The compact window shows just the upper part of the rows, so its bars are off; the full one
// scrolls if the screen cut it.
void TMonvelForm::ShowRows(bool all) {
  const Qt::ScrollBarPolicy bars = all ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  rows_->setHorizontalScrollBarPolicy(bars);
  rows_->setVerticalScrollBarPolicy(bars);
}

QSize TMonvelForm::Widened(QSize size, int columns) const { return size + QSize(columns * sumGrowth_, 0); }

QSize TMonvelForm::SizeFor(QSize small, QSize large, int columns, bool largeClass) const {
  const QSize fitted = Fitted(Widened(small, columns));
  return largeClass ? fitted.expandedTo(large) : fitted;
}

// An unknown code gives nullptr, here and in the two lookups below, so callers have to test the
// result.
QLineEdit* TMonvelForm::RateEdit(const std::string& code) const {
  const int i = kolvex::CurrencyIndex(code);
  return i < 0 ? nullptr : edc_[static_cast<size_t>(i)];
}

QLineEdit* TMonvelForm::SumEdit(const std::string& code) const {
  const int i = kolvex::CurrencyIndex(code);
  return i < 0 ? nullptr : ed_[static_cast<size_t>(i)];
}

QRadioButton* TMonvelForm::SourceButton(const std::string& code) const {
  const int i = kolvex::CurrencyIndex(code);
  return i < 0 ? nullptr : bt_[static_cast<size_t>(i)];
}

kolvex::RowTexts TMonvelForm::RateTexts() const {
  kolvex::RowTexts t;
  for (size_t i = 0; i < t.size(); ++i) t[i] = edc_[i]->text().toStdString();
  return t;
}

// Rows with a fixed rate stay empty. For the others RateToStore gets the text in the box and the
// last good rate of the row.
kolvex::RowTexts TMonvelForm::KeptRates() const {
  kolvex::RowTexts kept;
  const auto& table = kolvex::Currencies();
  for (size_t i = 0; i < kept.size(); ++i)
    if (table[i].fixedRate.empty()) kept[i] = kolvex::RateToStore(edc_[i]->text().toStdString(), lastGood_[i]);
  return kept;
}

int TMonvelForm::SelectedIndex() const {
  for (int i = 0; i < kolvex::kCurrencyCount; ++i)
    if (bt_[static_cast<size_t>(i)]->isChecked()) return i;
  return 0;
}

void TMonvelForm::Apply(const kolvex::ConversionResult& r) {
  // The sum boxes have no change handler, so writing them starts no new count.
  for (size_t i = 0; i < ed_.size(); ++i) ed_[i]->setText(QString::fromStdString(r.sums[i]));
  // The status is set again only when the refusal text differs, so ordinary typing does not lay
  // out the window anew. The update result is passed back in to stay beside it.
  if (const std::string refusal = kolvex::RefusalText(r.refused, KeptRates()); refusal != refusal_) {
    refusal_ = refusal;
    ShowStatus(updateStatus_);
  }
}

// Every change counts the same way. Nothing that is refused opens a box: it
// would take the keys still being typed, and the sums would stay those of
// another amount.
void TMonvelForm::Count(size_t i, bool amountEdited) {
  lblFeed->setText(bt_[i]->text());
  Apply(kolvex::Convert(edFeed->text().toStdString(), i, RateTexts(), amountEdited));
}

void TMonvelForm::SourceClick(int index) { Count(static_cast<size_t>(index)); }

void TMonvelForm::RateChange() { Count(static_cast<size_t>(SelectedIndex())); }

void TMonvelForm::CountThemClick() { Count(static_cast<size_t>(SelectedIndex()), true); }

void TMonvelForm::SaveSettings() {
  kolvex::SavedState s;
  s.url = edUrl->text().toStdString();
  s.date = lbDate->text().toStdString();
  for (std::string_view code : kolvex::StoredRateOrder()) {
    // The stored codes must be in the currency table, as the index is used unchecked.
    const size_t i = static_cast<size_t>(kolvex::CurrencyIndex(code));
    s.rates[std::string(code)] = edc_[i]->text().toStdString();
    s.lastGood[std::string(code)] = lastGood_[i];
  }
  s.show = kolvex::TodayText();
  s.update = cbUpdate->isChecked();
  const QPoint at = platform::FramePlace(this);
  if (platform::PlaceToStore(this))
    s.form = std::make_pair(at.y(), at.x());
  platform::IniFile ini(kolvex::SettingsPath());
  if (!kolvex::WriteSavedState(ini, s)) {
    platform::ShowMessage("Cannot save " + ini.FileName().string());
    return;
  }
  // Reached only after a successful write: a failed one leaves lastGood_ as it was.
  lastGood_ = KeptRates();
}

void TMonvelForm::Size1Click() {
  const bool large = PixelsPerInch() >= kLargeClassPpi;
  // The growth for a long status is taken off first: a compact 184 with 70 added would be 254 and
  // pass for a full window, which starts at 250.
  const bool all = height() - statusGrowth_ < Fitted({0, kFullFromHeight}).height();
  ShowRows(all);
  resize(all ? FullSize() : SizeFor(kCompactSmall, kCompactLarge, 1, large));
  // The resize above dropped the growth, so FitStatus has to count from zero to add it again.
  statusGrowth_ = 0;
  FitStatus();  // the last result stays readable
  platform::KeepOnScreen(this);
}

void TMonvelForm::FitStatus() {
  // The bar's layout keeps the height it found for a width until it is laid
  // out again: the new text's lines count only after that.
  StatusBar1->layout()->invalidate();
  StatusBar1->layout()->activate();
  // The bar's height at the window's width, less its height with the text on one line.
  constexpr int kOneLineWidth = 1 << 20;
  // At a width of about a million pixels the text takes one line. Heights of 54 wrapped and 22 on
  // one line give a growth of 32.
  const int growth = std::max(0, StatusBar1->heightForWidth(width()) - StatusBar1->heightForWidth(kOneLineWidth));
  if (growth == statusGrowth_) return;
  // At least the present height, so a window already taller than the room is not shrunk by a
  // longer text.
  const int room = std::max(height(), platform::RoomOnScreen(this).height());
  // Takes the old growth off before adding the new: 184 with growth 32 is 216, and with a short
  // text 184 again.
  resize(width(), std::min(height() - statusGrowth_ + growth, room));
  statusGrowth_ = growth;
  if (isVisible()) platform::KeepOnScreen(this);
}

void TMonvelForm::GetRates1Click() {
  lbRefresh->setText("Loading rates ...");
  // A Loading window that is still open is used again. The links capture this, and the window made
  // here is this window's child, so it does not outlive what they point to.
  if (!LoadForm)
    LoadForm = new TLoadForm(this, {[this] { return edUrl->text(); },
                                    [this] { lbRefresh->setText("Cancelled"); },
                                    [this](const kolvex::RatePage& page) { ShowRatePage(page); },
                                    [this](const QString& reason) {
                                      ShowStatus(kolvex::NotUpdatedText(reason.toStdString()));
                                    }});
  LoadForm->show();
  LoadForm->AddDownload("Valuta.txt");
}

void TMonvelForm::OwnSave1Click() {
  // Set first, because SaveSettings reads the date from this label.
  lbDate->setText(QString::fromStdString(kolvex::TodayText()));
  SaveSettings();
}

void TMonvelForm::Reset1Click() { edUrl->setText(kolvex::DefaultRateUrl); }

void TMonvelForm::Help1Click() {
  if (!KolboutBox) KolboutBox = new TKolboutBox(this);
  KolboutBox->exec();
}

void TMonvelForm::Close1Click() { close(); }

void TMonvelForm::lbRefreshClick() { SaveSettings(); }

void TMonvelForm::ShowRatePage(const kolvex::RatePage& page) {
  if (page.updated) {
    // One recount for the whole page, so a too big sum is said once.
    for (const auto& [code, text] : page.rates)
      if (QLineEdit* e = RateEdit(code)) {
        // Silences the box for this write; without it each changed rate would start its own
        // recount.
        const QSignalBlocker quiet(e);
        e->setText(QString::fromStdString(text));
        lastGood_[static_cast<size_t>(kolvex::CurrencyIndex(code))] = text;
      }
    RateChange();
    lbDate->setText(QString::fromStdString(page.date));
    lbRefresh->setText("Updated:");
    QFont f = lbRefresh->font();
    f.setUnderline(false);
    lbRefresh->setFont(f);
  } else {
    lbRefresh->setText("Cancelled");
  }
  // Comes after the new rates are in, since KeptRates reads the boxes.
  ShowStatus(kolvex::RateStatusText(page, KeptRates()));
}

void TMonvelForm::ShowStatus(const std::string& text) {
  // Kept so that Apply can show it again when only the refusal changes.
  updateStatus_ = text;
  // A refusal first: it is about what was just typed, the update result may be long.
  std::string shown = refusal_;
  // Refusal A and result B give "A; B"; with either one empty the other stands alone, without the
  // separator.
  if (!text.empty()) shown += (shown.empty() ? "" : "; ") + text;
  StatusText->setText(QString::fromStdString(shown));
  FitStatus();
}

void TMonvelForm::closeEvent(QCloseEvent* e) {
  // First, so its downloads are cut loose before this window goes away.
  if (LoadForm && LoadForm->isVisible()) LoadForm->close();
  SaveSettings();
  // Cleared before the deferred deletion, so the pointer does not name a window already closed.
  if (MonvelForm == this) MonvelForm = nullptr;
  e->accept();
}
