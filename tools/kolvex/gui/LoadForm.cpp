/*
 * Downloads rate files on worker threads and lists them with status and progress. AddDownload
 * selects or makes a row, bLataa starts a thread for the current row, and the thread's signals
 * come back to UpdateItem and HandleTerminate in the window's own thread. The status text in the
 * row doubles as the state: lvLatauksetChange reads it to switch Cancel on or off, and at "Ready"
 * calls ReadRates, which passes the parsed page to the owner and closes the window. running_ lists
 * the threads under runningLock_ until they end, are cancelled or the window closes.
 */
#include "LoadForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

#include "Folders.h"
#include "RateDownload.h"
#include "RateParser.h"
#include "ScreenPlace.h"
#include "TextFile.h"

TLoadForm* LoadForm = nullptr;

namespace {

enum Column { kName = 0, kStatus = 1, kProgress = 2, kInfo = 3 };
// In pixels. The columns add up to 380 of the list's 390; Cancel starts 6 beside the list and ends
// at 471, 5 before the client edge.
constexpr int kClientWidth = 476, kClientHeight = 63;
constexpr int kDesignedWidths[] = {10, 100, 70, 200};
constexpr int kListWidth = 390;
constexpr QRect kCancelPlace(396, 18, 75, 25);

}  // namespace

TLoadForm::TLoadForm(QWidget* owner, OwnerLinks links) : QDialog(owner), links_(std::move(links)) {
  setObjectName("LoadForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Loading");
  move(101, 183);

  lvLataukset = new QTreeWidget(this);
  lvLataukset->setObjectName("lvLataukset");
  lvLataukset->setColumnCount(4);
  lvLataukset->setHeaderLabels({"Name", "Status", "Progress", ""});
  // Qt's own minimum section size would otherwise widen the 10 pixel name column.
  lvLataukset->header()->setMinimumSectionSize(kDesignedWidths[kName]);
  for (int c = kName; c <= kInfo; ++c) lvLataukset->setColumnWidth(c, kDesignedWidths[c]);
  lvLataukset->setRootIsDecorated(false);
  lvLataukset->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvLataukset->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvLataukset->setGeometry(0, 0, kListWidth, kClientHeight);
  connect(lvLataukset, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { lvLatauksetChange(current); });

  bKeskeyta = new QPushButton("Cancel", this);
  bKeskeyta->setObjectName("bKeskeyta");
  bKeskeyta->setDefault(true);
  bKeskeyta->setEnabled(false);
  bKeskeyta->setGeometry(kCancelPlace);
  connect(bKeskeyta, &QPushButton::clicked, this, &TLoadForm::bKeskeytaClick);

  // Stays hidden: its text is a flag. ReadRates sets it to "1", after which lvLatauksetChange does
  // not read the file again in this window.
  lbCheck = new QLabel("lbCheck", this);
  lbCheck->setObjectName("lbCheck");
  lbCheck->hide();
  FitToRows();
}

TLoadForm::~TLoadForm() {
  CutLooseAll();
  if (LoadForm == this) LoadForm = nullptr;
}

// Disconnects before asking for the stop, so later signals of a thread no longer reach this
// window. It does not wait for the threads to end. A second call finds the list empty, so
// closeEvent and the destructor may both call it.
void TLoadForm::CutLooseAll() {
  QMutexLocker lock(&runningLock_);
  for (const QPointer<kolvex::ThLataus>& t : running_) {
    if (!t) continue;
    disconnect(t, nullptr, this, nullptr);
    t->RequestStop();
  }
  running_.clear();
}

int TLoadForm::RunningCount() {
  QMutexLocker lock(&runningLock_);
  int n = 0;
  for (const auto& t : running_)
    if (t) ++n;
  return n;
}

QTreeWidgetItem* TLoadForm::FindRow(const QString& ItemName) const {
  for (int i = 0; i < lvLataukset->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lvLataukset->topLevelItem(i);
    if (row->text(kName).compare(ItemName, Qt::CaseInsensitive) == 0) return row;
  }
  return nullptr;
}

void TLoadForm::AddDownload(const QString& ItemName) {
  QTreeWidgetItem* row = FindRow(ItemName);
  if (!row) row = new QTreeWidgetItem(lvLataukset, {ItemName, QString()});
  lvLataukset->setCurrentItem(row);
  show();
  UpdateItem(ItemName, "", "", "");
  bLataa();
}

void TLoadForm::bLataa() {
  QTreeWidgetItem* row = lvLataukset->currentItem();
  if (!row || !links_.RateUrl) return;
  const QString item = row->text(kName);
  {
    QMutexLocker lock(&runningLock_);
    // One transfer per file: a second request while one runs starts nothing.
    for (const auto& t : running_)
      if (t && t->ItemName.compare(item, Qt::CaseInsensitive) == 0) return;
  }
  // The address is read once, here in the window's thread; later edits do not touch this transfer.
  auto* thread = new kolvex::ThLataus(item, item, links_.RateUrl());
  // Queued, so that the slots run in the window's thread, the only one that may use widgets.
  connect(thread, &kolvex::ThLataus::ReportProgress, this, &TLoadForm::UpdateItem,
          Qt::QueuedConnection);
  connect(thread, &kolvex::ThLataus::Finished, this,
          [this, thread](const QString& i, const QString& s, const QString& p, const QString& n,
                         bool stopped, const QString& why) { HandleTerminate(thread, i, s, p, n, stopped, why); },
          Qt::QueuedConnection);
  {
    QMutexLocker lock(&runningLock_);
    running_.append(thread);
  }
  row->setText(kStatus, "Loading");
  row->setText(kProgress, "0%");
  row->setText(kInfo, "");
  FitToRows();
  lvLatauksetChange(row);
  thread->start(kolvex::kDownloadPriority);
}

void TLoadForm::HandleTerminate(kolvex::ThLataus* thread, const QString& ItemName,
                                const QString& Status, const QString& Progress,
                                const QString& Info, bool Stopped, const QString& Reason) {
  {
    // Found by pointer, not by item name: a cancelled transfer may end while a new one for the
    // same item runs. After Cancel the entry is already gone and the loop removes nothing.
    QMutexLocker lock(&runningLock_);
    for (qsizetype i = 0; i < running_.size(); ++i)
      if (running_[i] == thread) {
        running_.removeAt(i);
        break;
      }
  }
  const QString status = Stopped ? QString("Cancelled") : Status;
  // The converter's last result would otherwise stay, as if it were this one's.
  if (status == "Cancelled" && links_.ShowNoRates) links_.ShowNoRates(Reason);
  // Last, because a "Ready" here can lead through ReadRates to closing the window.
  UpdateItem(ItemName, status, Progress, Info);
}

void TLoadForm::UpdateItem(const QString& ItemName, const QString& Status,
                           const QString& Progress, const QString& Info) {
  QTreeWidgetItem* row = FindRow(ItemName);
  if (row) {
    // An empty text means no change, so a progress report with an empty status keeps "Loading".
    if (!Status.isEmpty()) row->setText(kStatus, Status);
    if (!Progress.isEmpty()) row->setText(kProgress, Progress);
    if (!Info.isEmpty()) row->setText(kInfo, Info);
    FitToRows();
    // Changing a row's text does not raise currentItemChanged, so the end states are passed on by
    // hand.
    if (Status == "Ready" || Status == "Cancelled") {
      raise();
      lvLatauksetChange(row);
    }
  }
  lvLataukset->viewport()->update();
}

void TLoadForm::FitToRows() {
  QHeaderView* header = lvLataukset->header();
  // QTreeView makes sizeHintForColumn protected; it is public in the base class.
  const QAbstractItemView* view = lvLataukset;
  int columns = 0;
  // The name column stays 10 pixels wide, hiding the item name as designed.
  for (int c = kName; c <= kInfo; ++c) {
    int width = kDesignedWidths[c];
    if (c != kName) width = std::max({width, header->sectionSizeHint(c), view->sizeHintForColumn(c)});
    lvLataukset->setColumnWidth(c, width);
    columns += header->sectionSize(c);
  }
  const int frame = 2 * lvLataukset->frameWidth();
  const QSize button = kCancelPlace.size().expandedTo(bKeskeyta->sizeHint());
  // Button plus gaps: 6 + 75 + 5 = 86 as designed, which with a list of 390 gives the client width
  // of 476.
  const int beside = kCancelPlace.x() - kListWidth + button.width() + (kClientWidth - kCancelPlace.right() - 1);
  int list = std::max(kListWidth, columns + frame);
  // On the screen the window sits on; a longer text scrolls.
  const QScreen* screen = this->screen();
  if (screen) list = std::min(list, screen->availableGeometry().width() - beside);
  const bool scrolls = columns + frame > list;
  int rows = 0;
  for (int i = 0; i < lvLataukset->topLevelItemCount(); ++i)
    rows += std::max(0, view->sizeHintForRow(i));
  if (lvLataukset->topLevelItemCount() == 0) rows = lvLataukset->fontMetrics().height() + 2;
  int height = frame + (header->isHidden() ? 0 : header->sizeHint().height()) + rows;
  if (scrolls) height += lvLataukset->horizontalScrollBar()->sizeHint().height();
  height = std::max({kClientHeight, height, kCancelPlace.y() + button.height()});
  lvLataukset->setGeometry(0, 0, list, height);
  bKeskeyta->setGeometry(list + kCancelPlace.x() - kListWidth, kCancelPlace.y(), button.width(), button.height());
  setFixedSize(list + beside, height);
  if (isVisible()) platform::KeepOnScreen(this);
}

void TLoadForm::lvLatauksetChange(QTreeWidgetItem* Item) {
  if (!Item || Item->columnCount() < 2) return;
  const QString status = Item->text(kStatus);
  if (status == "Loading") {
    bKeskeyta->setEnabled(true);
  } else if (status == "Cancelled") {
    if (links_.ShowCancelled) links_.ShowCancelled();
    bKeskeyta->setEnabled(false);
  } else if (status == "Ready") {
    bKeskeyta->setEnabled(false);
    if (std::filesystem::exists(platform::DataDir + "Valuta.txt") && lbCheck->text() != "1")
      ReadRates();
  } else {
    bKeskeyta->setEnabled(false);
  }
}

void TLoadForm::bKeskeytaClick() {
  QTreeWidgetItem* row = lvLataukset->currentItem();
  if (!row) return;
  {
    QMutexLocker lock(&runningLock_);
    for (qsizetype i = 0; i < running_.size(); ++i) {
      if (running_[i] && running_[i]->ItemName == row->text(kName)) {
        // Only asks the thread to stop; the row turns "Cancelled" when its Finished signal
        // arrives. Dropping the entry now lets a new transfer of the item start at once.
        running_[i]->RequestStop();
        running_.removeAt(i);
        break;
      }
    }
  }
  lvLatauksetChange(row);
  lvLataukset->viewport()->update();
  if (links_.ShowCancelled) links_.ShowCancelled();
}

void TLoadForm::ReadRates() {
  lbCheck->setText("1");
  std::string response;
  if (!platform::ReadTextFile(platform::DataDir + "Valuta.txt", response)) return;
  if (links_.ShowRates) links_.ShowRates(kolvex::ParseRatePage(response));
  // Deletion after close is deferred to the event loop, so the callers above this still find the
  // window and its rows.
  close();
}

void TLoadForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  const QWidget* owner = parentWidget();
  if (owner && owner->isVisible())
    platform::MoveOnScreen(this, QPoint(owner->x(), owner->y() + owner->frameGeometry().height()));
}

void TLoadForm::closeEvent(QCloseEvent* e) {
  CutLooseAll();
  // Cleared now and not only in the destructor: until the deferred deletion runs, a new request
  // must make a new window.
  if (LoadForm == this) LoadForm = nullptr;
  QDialog::closeEvent(e);
}
