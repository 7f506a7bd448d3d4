/*
 * Shows the copy tool's main window: builds its controls in code, restores and stores their
 * contents in the settings file, and runs the folder copy from them. The copy runs on the window's
 * own thread and calls back into a sink, which lets waiting clicks and typing be handled, so
 * handlers can run in the middle of btCopyClick. Two members guard that: running_ refuses a second
 * run and CancelFlag asks the current one to stop. The source text drives the last-copy display
 * through the history, so a step that changes this text can overwrite what the display shows.
 */
#include "VantorForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>

#include "AboutBoxer.h"
#include "FileOps.h"
#include "Folders.h"
#include "Locale.h"
#include "Notifier.h"
#include "RunPacer.h"
#include "SingleWindow.h"
#include "TextFile.h"
#include "TextFit.h"
#include "TextUtil.h"
#include "ScreenPlace.h"

// The form that OpenVantorForm hands to ShowSingleWindow; null while there is none. The form's
// destructor clears it, so it does not keep pointing at a freed window.
TVantorForm* VantorForm = nullptr;

namespace {

constexpr char kSection[] = "VantorForm";
constexpr char kChecking[] = "Checking...";
// Stands for "no last copy" in DTPicker1 and is also its minimum, so the picker can hold it.
const QDate kDayZero(1899, 12, 30);

// Q and S convert as UTF-8 in both directions; bytes that are not valid UTF-8 do not survive the
// round trip.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Names may hold bytes that are not UTF-8: shown as the file utility shows them.
QString ShownName(const std::string& s) { return QString::fromStdString(platform::DisplayName(s)); }

// Qt counts Monday as 1 and Sunday as 7, WeekdayName counts Sunday as 1. Sunday gives 7 % 7 + 1 =
// 1, Monday 2 and Saturday 7.
int SundayFirst(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

// The target folder may not exist yet, so the path is shortened until something exists. With only
// /mnt/usb present, /mnt/usb/new/sub climbs to /mnt/usb, and the root of that file system is
// returned. When Qt finds no valid volume the answer is "/".
std::string MountPoint(const std::string& path) {
  QString p = Q(path);
  // The file system of the nearest folder that exists.
  while (!p.isEmpty() && !QFileInfo::exists(p)) {
    QString up = QFileInfo(p).path();
    // A path that is its own parent, such as "/", would otherwise keep the loop going for ever.
    if (up == p) break;
    p = up;
  }
  QStorageInfo info(p);
  return info.isValid() ? S(info.rootPath()) : std::string("/");
}

// Lines wait in a batch and the message loop runs about 20 times a second:
// a long run costs the window a small constant per file.
class FormSink : public sprunta3::RunSink {
 public:
  explicit FormSink(TVantorForm* f) : f_(f), lines_(f->ListBox1), pacer_({&lines_}) {}
  void Copied(const std::string& line) override { lines_.Add(ShownName(line)); }
  void Failed(const std::string& line, const std::string& reason) override {
    lines_.Add(ShownName(line) + "   " + ShownName(reason));
  }
  // CancelFlag is read after the tick, so a Cancel click handled during the tick already stops the
  // run at this call.
  bool Yield() override {
    pacer_.Tick();
    if (f_->OnYield) f_->OnYield();
    return f_->CancelFlag;
  }
  // Writes out the waiting lines only. btCopyClick calls it after CopyTree, because a run that
  // copied nothing does not reach the Flush with a target, yet may have failure lines waiting.
  void Flush() { pacer_.Flush(); }
  // The flush waits for the disk on another thread: the window answers meanwhile,
  // and Cancel ends the run at once while the flush finishes on its own.
  void Flush(const std::string& target) override {
    // The last lines appear before the wait for the disk begins.
    pacer_.Flush();
    // The work takes its own copies of the function and the path, since after Cancel it can
    // outlive this sink and the run.
    RunBesideLoop([flush = f_->FlushTarget, target] { flush(target); },
                            [f = f_] { return f->CancelFlag; });
  }

 private:
  TVantorForm* f_;
  // Declared before pacer_, which holds its address: members are built in this order and destroyed
  // in reverse, so the batch outlives the pacer.
  LineBatch lines_;
  RunPacer pacer_;
};

}  // namespace

TVantorForm::TVantorForm(QWidget* owner) : QWidget(owner, Qt::Window), ini_(sprunta3::SettingsFile()) {
  setObjectName("VantorForm");
  setWindowTitle("Sprunta3 File Copy");
  setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // AskFolder, MountOf and FlushTarget are replaceable functions; the form reaches the folder
  // dialog, the mount table and the disk flush through them.
  AskFolder = [this](const QString& start) {
    return QFileDialog::getExistingDirectory(this, "Select Folder", start);
  };
  MountOf = &MountPoint;
  FlushTarget = [](const std::string& target) { platform::SyncFileSystem(target); };
  CreateComponents();
  FormCreate();
}

// Places everything at base sizes first, then reserves room for the longest texts and fits last. A
// control added after FitToTexts would not take part in the fit.
void TVantorForm::CreateComponents() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  layout->setMenuBar(MainMenu1);
  auto action = [this](const char* name, const QString& text) {
    QAction* a = MainMenu1->addAction(text);
    a->setObjectName(name);
    return a;
  };
  Exit1 = action("Exit1", "&Exit");
  Clear1 = action("Clear1", "&Clear");
  Cancel1 = action("Cancel1", "Ca&ncel");
  DeleteFrom1 = action("DeleteFrom1", "&Delete FromDirectory");
  DeleteTo1 = action("DeleteTo1", "Delete &ToDirectory");
  SamePath1 = action("SamePath1", "&Same Path");
  About1 = action("About1", "&About");

  auto* client = new QWidget(this);
  client->setMinimumSize(490, 292);
  layout->addWidget(client);
  // A fixed border; the fit below widens it for the texts and for every menu entry.
  setFixedSize(490, 292 + MainMenu1->sizeHint().height());
  auto label = [client](const char* name, const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, client);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 17);
    return l;
  };
  auto button = [client](const char* name, const QString& text, QRect r) {
    auto* b = new QPushButton(text, client);
    b->setObjectName(name);
    b->setGeometry(r);
    return b;
  };
  Label1 = label("Label1", "From Directory", 8, 8, 100);
  FromBox = new QComboBox(client);
  FromBox->setObjectName("FromBox");
  FromBox->setEditable(true);
  // Pressing Enter adds nothing to the list: entries come from the stored history or from
  // RecordLastCopy.
  FromBox->setInsertPolicy(QComboBox::NoInsert);
  FromBox->setToolTip("Exact path of the files to be backed up");
  FromBox->setGeometry(8, 26, 330, 24);
  btPath = button("btPath", "...", QRect(342, 26, 28, 24));
  Label2 = label("Label2", "To Directory", 8, 54, 100);
  ToFolder = new QComboBox(client);
  ToFolder->setObjectName("ToFolder");
  ToFolder->setEditable(true);
  ToFolder->setInsertPolicy(QComboBox::NoInsert);
  ToFolder->setToolTip("Drive or folder where the FromDirectory path is added");
  ToFolder->setGeometry(8, 72, 330, 24);
  btPath2 = button("btPath2", "...", QRect(342, 72, 28, 24));
  SubBox = new QCheckBox("Include Subfolders", client);
  SubBox->setObjectName("SubBox");
  SubBox->setChecked(true);
  SubBox->setGeometry(8, 102, 150, 20);
  Label3 = label("Label3", "File Mask", 170, 104, 60);
  edFile = new QLineEdit("*.*", client);
  edFile->setObjectName("edFile");
  edFile->setGeometry(232, 101, 70, 22);
  Label4 = label("Label4", "Prev. Strings", 8, 130, 80);
  edPrev = new QLineEdit(".~|.bak", client);
  edPrev->setObjectName("edPrev");
  edPrev->setToolTip("Files not to be backed up. Max 2 strings separated with a pipe.");
  edPrev->setGeometry(92, 127, 90, 22);
  btCopy = button("btCopy", "&Copy", QRect(384, 26, 98, 70));
  QFont bold = btCopy->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  btCopy->setFont(bold);
  Label5 = label("Label5", "Last Copy", 200, 130, 60);
  DTPicker1 = new QDateTimeEdit(client);
  DTPicker1->setObjectName("DTPicker1");
  DTPicker1->setCalendarPopup(true);
  DTPicker1->setDisplayFormat(Q(platform::NumericDateFormat(platform::locale().ShortDateFormat())));
  DTPicker1->setMinimumDate(kDayZero);
  DTPicker1->setGeometry(262, 127, 100, 22);
  // Stays disabled until ShowLastCopy has a date to show.
  DTPicker1->setEnabled(false);
  lbWeekday = label("lbWeekday", "", 368, 130, 60);
  lbWeekday->hide();
  // It ends in line with the list and the Copy button: room its time needs
  // at a larger font widens them too and leaves no empty band beside them.
  lbTime = label("lbTime", "", 428, 130, 54);
  // Whether this label is hidden is also state: Settings stores "Time" only while it is not.
  lbTime->hide();
  ListBox1 = new QListWidget(client);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(8, 156, 474, 106);
  lblNumberFound = label("lblNumberFound", "Files copied...", 8, 268, 300);
  lblNumberFound->hide();
  Label7 = label("Label7", "", 320, 268, 162);
  Label7->hide();

  // Goes through closeEvent, so leaving by the menu stores the settings too.
  connect(Exit1, &QAction::triggered, this, &QWidget::close);
  connect(Clear1, &QAction::triggered, this, &TVantorForm::Clear1Click);
  connect(Cancel1, &QAction::triggered, this, &TVantorForm::Cancel1Click);
  connect(DeleteFrom1, &QAction::triggered, this, &TVantorForm::DeleteFrom1Click);
  connect(DeleteTo1, &QAction::triggered, this, &TVantorForm::DeleteTo1Click);
  connect(SamePath1, &QAction::triggered, this, &TVantorForm::SamePath1Click);
  connect(About1, &QAction::triggered, this, &TVantorForm::About1Click);
  connect(btCopy, &QPushButton::clicked, this, &TVantorForm::btCopyClick);
  connect(btPath, &QPushButton::clicked, this, &TVantorForm::btPathClick);
  connect(btPath2, &QPushButton::clicked, this, &TVantorForm::btPath2Click);

  // Room for what the run and the last copy write into the labels.
  QStringList weekdays;
  for (int d = 1; d <= 7; ++d) weekdays << Q(sprunta3::WeekdayName(d));
  platform::ReserveTexts(lbWeekday, weekdays);
  platform::ReserveTexts(lbTime, {"23:59:59"});
  platform::ReserveTexts(lblNumberFound, {kChecking, Q(sprunta3::SummaryText(99999, 999999999))});
  // The sum is 59,999,999 ms, shown as 999:59:999, which reserves three digits for the minutes.
  platform::ReserveTexts(Label7, {Q(sprunta3::ElapsedText(999 * 60000 + 59999))});
  platform::FitToTexts(this);
}

// Fills the window from the settings file. The change signals are connected at the end, so that
// restoring the texts does not run FromBoxChange and replace the stored last-copy display.
void TVantorForm::FormCreate() {
  // A missing key reads as empty, so below an empty value means "not stored".
  auto read = [this](const char* key) { return ini_.ReadString(kSection, key, ""); };
  const std::string pos = read("fSprunta");
  int top = 0, left = 0;
  // The text is top, then left, as Settings writes it: "120,300" puts the window at x 300, y 120.
  // Unless both numbers can be read, the window is not moved.
  if (astro::ReadInt(astro::GetFields(pos, ",", 1, 1), top) &&
      astro::ReadInt(astro::GetFields(pos, ",", 2, 1), left))
    platform::MoveOnScreen(this, QPoint(left, top));
  platform::KeepPlace(this, [this] { Settings(); });
  for (const auto& p : sprunta3::LoadHistory(ini_, sprunta3::kFromSection)) FromBox->addItem(Q(p));
  for (const auto& p : sprunta3::LoadHistory(ini_, sprunta3::kToSection)) ToFolder->addItem(Q(p));
  // Comes after the lists are filled, because the first item added to an empty combo box becomes
  // current and puts its own text in the edit field.
  FromBox->setEditText(Q(read("FromBox")));
  ToFolder->setEditText(Q(read("ToFolder")));
  // An empty stored mask or exclusion text leaves the default from CreateComponents in place.
  if (!read("File").empty()) edFile->setText(Q(read("File")));
  if (!read("Prev").empty()) edPrev->setText(Q(read("Prev")));

  DTPicker1->setDateTime(QDateTime(kDayZero, QTime(0, 0)));
  if (auto when = sprunta3::ParseDateTimeText(read("Date")))
    DTPicker1->setDateTime(QDateTime::fromSecsSinceEpoch(*when));
  // A stored time is the sign that a last copy was on display. Without it the picker keeps its
  // date but stays disabled, and both labels stay hidden.
  if (!read("Time").empty()) ShowLastCopy(DTPicker1->dateTime(), Q(read("Time")));
  if (read("Subs") == "1") SubBox->setChecked(true);
  lastFrom_ = FromBox->currentText();
  lastTo_ = ToFolder->currentText();

  connect(FromBox, &QComboBox::editTextChanged, this, &TVantorForm::FromBoxChange);
  connect(FromBox, &QComboBox::activated, ListBox1, &QListWidget::clear);
  connect(DTPicker1, &QDateTimeEdit::dateChanged, this, &TVantorForm::DTPicker1Change);
}

TVantorForm::~TVantorForm() {
  if (VantorForm == this) VantorForm = nullptr;
}

void TVantorForm::WarnSettings() {
  if (settingsWarned_) return;
  // The tool goes on working; the user learns once that nothing is kept.
  settingsWarned_ = true;
  platform::ShowMessage("Settings cannot be kept: " + ini_.FileName().string() +
                        " cannot be written.");
}

void TVantorForm::closeEvent(QCloseEvent* e) {
  Settings();
  e->accept();  // hidden, not freed
}

// Writes what FormCreate reads, under the same key names; a key changed here must change there
// too.
void TVantorForm::Settings() {
  platform::IniValues values;
  const QPoint at = platform::FramePlace(this);
  if (platform::PlaceToStore(this))
    values.emplace_back("fSprunta", std::to_string(at.y()) + "," + std::to_string(at.x()));
  values.emplace_back("FromBox", S(FromBox->currentText()));
  values.emplace_back("ToFolder", S(ToFolder->currentText()));
  values.emplace_back("File", S(edFile->text()));
  values.emplace_back("Prev", S(edPrev->text()));
  values.emplace_back("Date", sprunta3::DateTimeText(static_cast<std::time_t>(DTPicker1->dateTime().toSecsSinceEpoch())));
  // isHidden tells whether the label itself was hidden, not whether it is on screen, so the time
  // is also kept when the window is closed.
  if (!lbTime->isHidden()) values.emplace_back("Time", S(lbTime->text()));
  values.emplace_back("Subs", SubBox->isChecked() ? "1" : "0");
  values.emplace_back("FrmDir", S(lastFrom_));
  values.emplace_back("ToDir", S(lastTo_));
  if (!ini_.RewriteSection(kSection, values)) WarnSettings();
}

// The run.

void TVantorForm::btCopyClick() {
  // The sink lets events through while CopyTree is still on the stack, so this button can be
  // clicked again in mid-run.
  if (running_) return;
  QElapsedTimer started;
  started.start();
  // Cancel can also be chosen while nothing runs; a flag left set would end this run at its first
  // Yield.
  CancelFlag = false;
  ListBox1->clear();
  Label7->hide();
  lblNumberFound->setText(kChecking);
  lblNumberFound->show();

  std::string from = S(FromBox->currentText());
  const std::string to = S(ToFolder->currentText());
  std::string message = sprunta3::CheckRunTexts(from, to);
  if (message.empty()) {
    // back() needs a text that is not empty, which CheckRunTexts has made sure of.
    if (from.back() != '/') {
      from += '/';
      // Runs FromBoxChange at once, which looks up the history under the form with the slash, the
      // form in which sources are recorded.
      FromBox->setEditText(Q(from));
    }
    message = sprunta3::CheckOverlap(from, to);
  }
  if (!message.empty()) {
    lblNumberFound->hide();  // nothing is being checked any more
    platform::ShowMessage(message);
    return;
  }

  // Everything the run uses is fixed now: typing or "&Same Path" meanwhile changes nothing.
  sprunta3::RunSetup setup;
  setup.source = from;
  // Only the run gets the added slash; the history and lastTo_ keep the target as it was typed.
  setup.target = platform::WithSlash(to);
  setup.mask = S(edFile->text());
  setup.subfolders = SubBox->isChecked();
  setup.exclusions = sprunta3::ParseExclusions(S(edPrev->text()));
  running_ = true;
  FormSink sink(this);
  const sprunta3::RunResult r = sprunta3::CopyTree(setup, sink);
  sink.Flush();
  running_ = false;

  lblNumberFound->setText(Q(sprunta3::SummaryText(r.copied, r.totalKB)));
  // Shown again because FromBoxChange hides it, either through the slash added above or through
  // typing during the run.
  lblNumberFound->show();
  Label7->setText(Q(sprunta3::ElapsedText(started.elapsed())));
  Label7->show();
  if (!r.failures.empty()) {
    QString text = QString("%1 files were not copied:").arg(r.failures.size());
    // Keeps the message box to a bearable height: 25 failures give 20 names and a line of dots,
    // exactly 20 give no dots.
    for (std::size_t i = 0; i < r.failures.size() && i < 20; ++i) text += "\n" + ShownName(r.failures[i]);
    if (r.failures.size() > 20) text += "\n...";
    platform::ShowMessage(S(text));
  }
  if (r.totalKB > 0) RecordLastCopy(from, to);
  lastFrom_ = Q(from);
  lastTo_ = Q(to);
}

// Adds both texts to their drop-down lists and to the stored history, with one time taken for all,
// so the display and the stored value agree.
void TVantorForm::RecordLastCopy(const std::string& fromText, const std::string& toText) {
  const std::time_t now = std::time(nullptr);
  const std::string nowText = sprunta3::DateTimeText(now);
  auto record = [this, &nowText](QComboBox* box, const char* section, const std::string& text) {
    if (text.empty()) return;
    // Compared with case, as the history is, because /Data and /data can be two folders.
    if (box->findText(Q(text), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
      // The text may have been edited during the run, and adding to an empty box would replace it;
      // it is put back as it was.
      const QString shown = box->currentText();
      box->addItem(Q(text));
      box->setEditText(shown);
    }
    if (!sprunta3::RecordHistory(ini_, section, text, nowText)) WarnSettings();
  };
  record(FromBox, sprunta3::kFromSection, fromText);
  record(ToFolder, sprunta3::kToSection, toText);
  // Last: adding to the list counts as a source change, which resets the display.
  ShowLastCopy(QDateTime::fromSecsSinceEpoch(now), Q(sprunta3::TimeOfDateTime(nowText)));
}

void TVantorForm::ShowLastCopy(const QDateTime& when, const QString& time) {
  DTPicker1->setDateTime(when);
  DTPicker1->setEnabled(true);
  // Set here as well as in DTPicker1Change, since dateChanged does not fire when the date stays
  // the same and is not yet connected during FormCreate.
  lbWeekday->setText(Q(sprunta3::WeekdayName(SundayFirst(when.date()))));
  lbWeekday->show();
  lbTime->setText(time);
  lbTime->show();
}

// Puts back the state before any last copy; the labels keep their old texts but are hidden.
void TVantorForm::HideLastCopy() {
  DTPicker1->setDateTime(QDateTime(kDayZero, QTime(0, 0)));
  DTPicker1->setEnabled(false);
  lbWeekday->hide();
  lbTime->hide();
}

// Runs at each change of the source text, by typing, choosing or code. The results of the previous
// run go, and the last copy is looked up for exactly this text: "/data" does not find an entry
// stored as "/data/".
void TVantorForm::FromBoxChange() {
  ListBox1->clear();
  lblNumberFound->hide();
  Label7->hide();
  const std::string text = S(FromBox->currentText());
  const std::string value =
      text.empty() ? std::string() : sprunta3::FindHistoryValue(ini_, sprunta3::kFromSection, text);
  if (value.empty()) {
    HideLastCopy();
    return;
  }
  const std::string when = sprunta3::HistoryDateTime(value);
  auto t = sprunta3::ParseDateTimeText(when);
  // When the stored text cannot be parsed, the picker shows the present moment, while lbTime still
  // gets the second field of the stored text.
  ShowLastCopy(t ? QDateTime::fromSecsSinceEpoch(*t) : QDateTime::currentDateTime(),
               Q(sprunta3::TimeOfDateTime(when)));
}

// Only the weekday follows a date changed in the picker; the history is not touched.
void TVantorForm::DTPicker1Change() {
  lbWeekday->setText(Q(sprunta3::WeekdayName(SundayFirst(DTPicker1->date()))));
}

// Folder dialogs, history, Same Path.

void TVantorForm::FolderDialog(QComboBox* box, QString& last) {
  ListBox1->clear();
  const QString chosen = AskFolder(last);
  QString name;
  if (!chosen.isEmpty()) {
    // The ending slash matches the form btCopyClick records for sources, so a chosen folder can be
    // found in the history.
    name = Q(platform::WithSlash(S(chosen)));
    box->setEditText(name);
  }
  last = name;
  HideLastCopy();
}

void TVantorForm::btPathClick() { FolderDialog(FromBox, lastFrom_); }
void TVantorForm::btPath2Click() { FolderDialog(ToFolder, lastTo_); }

void TVantorForm::DeleteHistory(QComboBox* box, const char* section) {
  // Read before the field is emptied, as the search and the removal below both need it. A text
  // that is not in the list is only cleared from the field.
  const QString text = box->currentText();
  box->setEditText("");
  const int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (text.isEmpty() || i < 0) return;
  box->removeItem(i);
  // Removing the current item makes a neighbour current and writes its path into the field, so it
  // is emptied a second time.
  box->setEditText("");
  sprunta3::RemoveHistory(ini_, section, S(text));
}

void TVantorForm::DeleteFrom1Click() { DeleteHistory(FromBox, sprunta3::kFromSection); }
void TVantorForm::DeleteTo1Click() { DeleteHistory(ToFolder, sprunta3::kToSection); }

// Only fills in the target field and copies nothing. SamePath works out the text, using MountOf to
// find the target's file system; on a message the field stays as it was.
void TVantorForm::SamePath1Click() {
  std::string message;
  const std::string target =
      sprunta3::SamePath(S(FromBox->currentText()), S(ToFolder->currentText()), MountOf, &message);
  if (!message.empty()) {
    lblNumberFound->hide();  // nothing is being checked any more
    platform::ShowMessage(message);
    return;
  }
  ToFolder->setEditText(Q(target));
}

void TVantorForm::Clear1Click() {
  ListBox1->clear();
  lblNumberFound->hide();
}

// Only sets the flag. The run sees it at its next Yield, so a file being copied is finished first,
// or during the final wait for the disk.
void TVantorForm::Cancel1Click() { CancelFlag = true; }

void TVantorForm::About1Click() {
  // Made at the first use and kept: closing the dialog only hides it, and as a child of this form
  // it is freed with it.
  if (!AboutBoxer) AboutBoxer = new TAboutBoxer(this);
  AboutBoxer->show();
  AboutBoxer->raise();
}

void OpenVantorForm(QWidget* owner) { platform::ShowSingleWindow<TVantorForm>(VantorForm, owner); }
