/*
 * Runs the file utility's main window: it builds the controls, lists one folder's files by a mask
 * and starts runs over them. A change of folder or mask refills the list, while a selection made
 * by hand empties the mask text but leaves the list alone. OK copies the controls into a request
 * and runs it on the window's own thread, with a sink that writes to the result and log windows.
 * Because that sink keeps the message loop turning, Cancel can set a flag in the shared run state
 * while the run is still on the stack.
 */
#include "MainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

#include "CopyForm.h"
#include "DriveHelpers.h"
#include "FileOps.h"
#include "Folders.h"
#include "FolderBoxes.h"
#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "IniFile.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "RivomatPrint.h"
#include "RunPacer.h"
#include "TextFit.h"
#include "ScreenPlace.h"

TMainForm* MainForm = nullptr;

namespace {

// Number of the resource text that becomes the title of the file-name print.
constexpr int kFileNamesPrint = 65222;
const char* const kNoSubfolders = "No subfolders";

// The windows a run writes into. Lines wait in batches; a walk, in list and
// subfolder mode alike, lets the message loop run about 20 times a second, so
// Cancel is answered and a long run costs the windows a small constant per file.
class WindowSink : public rivomat::RunSink {
 public:
  // EnsureForm3 creates the result window if needed, so result_ has a memo from the start. The log
  // window may not exist yet; log_ then gets its memo in ShowLog.
  WindowSink(TMainForm* owner)
      : owner_(owner), result_(EnsureForm3(owner)->Memo1), pacer_({&result_, &log_}) {
    if (Form1) log_.SetMemo(Form1->Memo1);
  }
  // Lines still waiting in the batches reach their windows here, so OkClick ends the sink's scope
  // before it goes on.
  ~WindowSink() override { pacer_.Flush(); }
  void ShowResult(bool empty) override {
    result_.SetMemo(EnsureForm3(owner_)->Memo1);
    if (empty) result_.Clear();
    Form3->show();
  }
  void AddLine(const std::string& line) override { result_.Add(QString::fromStdString(line)); }
  void ShowLog(bool empty) override {
    if (!Form1) Form1 = new TForm1(owner_);
    log_.SetMemo(Form1->Memo1);
    if (empty) log_.Clear();
    if (!Form1->isVisible()) Form1->show();
  }
  // Log lines are dropped while there is no log window; a run that wants them has to call ShowLog
  // first.
  void LogLine(const std::string& line) override {
    if (Form1) log_.Add(QString::fromStdString(line));
  }
  // Notice, Box and Ask flush first, so the lines leading up to a message are on the screen when
  // the user reads or answers it.
  void Notice(const std::string& text) override {
    pacer_.Flush();
    rivomat::RunSink::Notice(text);
  }
  void Box(const std::string& text) override {
    pacer_.Flush();
    rivomat::RunSink::Box(text);
  }
  bool Ask(const std::string& question) override {
    pacer_.Flush();
    return rivomat::RunSink::Ask(question);
  }
  void Yield() override {
    pacer_.Tick();
    if (owner_->OnYield) owner_->OnYield();
  }
  // The flush waits for the disk on another thread: the windows answer meanwhile.
  void Flush(const std::filesystem::path& folder) override {
    // The waiting lines go out before the disk work starts. The flush function and the folder are
    // captured by value, so the work on the other thread does not reach into the window; the
    // second function lets the wait look at CancelFlag.
    pacer_.Flush();
    RunBesideLoop([flush = owner_->FlushFolder, folder] { flush(folder); },
                  [state = &owner_->State()] { return state->CancelFlag; });
  }

 private:
  TMainForm* owner_;
  // The batches must stay declared before pacer_, which is given their addresses: members are
  // built in this order and destroyed in reverse.
  LineBatch result_, log_;
  RunPacer pacer_;
};

// Keep leaves the widget as it is, and a null widget is ignored, so windows that may not exist can
// be passed without a test.
void SetShown(QWidget* w, rivomat::Show s) {
  if (!w || s == rivomat::Show::Keep) return;
  w->setVisible(s == rivomat::Show::Show);
}

}  // namespace

// Looks MainForm up at each call, so the result window can keep this function's address even after
// the main window is gone.
QString RivomatFolder() { return MainForm ? MainForm->Folder() : QString(); }

// ResultFolder is set only on creation; later calls return the same window, whatever owner they
// pass.
TForm3* EnsureForm3(QWidget* owner) {
  if (!Form3) {
    Form3 = new TForm3(owner);
    Form3->ResultFolder = &RivomatFolder;
  }
  return Form3;
}

// The pointer given to show belongs to the notice's string and is only sure to be valid during the
// call, so show must copy a text it wants to keep.
void RouteRivomatNotices(void (*show)(const char* utf8)) {
  rivomat::SetNoticeHandler([show](const std::string& text) { show(text.c_str()); });
}

TMainForm::TMainForm(QWidget* parent) : QDialog(parent) {
  setObjectName("MainForm");
  setWindowTitle("Rivomat");
  setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(391, 627);
  // Must never be left empty: unlike OnYield, it is called without a test. A replacement has to be
  // able to run outside the window's thread.
  FlushFolder = [](const std::filesystem::path& folder) { platform::SyncFileSystem(folder); };

  auto* left = new QWidget(this);
  left->setObjectName("Panel1");
  left->setToolTip("Give labels of files to be selected");
  left->setGeometry(0, 0, 185, 547);
  boxes_ = new FolderBoxes(left, "DriveComboBox", "DirectoryListBox");
  DriveComboBox = boxes_->drive;
  DirectoryListBox = boxes_->folders;
  DriveComboBox->setGeometry(4, 4, 177, 22);
  DirectoryListBox->setGeometry(4, 30, 177, 170);

  gbOptions = new QGroupBox(" Options ", left);
  gbOptions->setObjectName("gbOptions");
  gbOptions->setGeometry(4, 204, 177, 272);
  // A button's index is its Option value, which OptionClick relies on when it casts back. Buttons
  // are 20 high and 21 apart, so the third (i = 2) stands at 18 + 42 = 60.
  for (int i = 0; i < rivomat::kOptionCount; ++i) {
    auto o = static_cast<rivomat::Option>(i);
    const rivomat::OptionInfo& info = rivomat::InfoOf(o);
    Options[i] = new QRadioButton(info.caption, gbOptions);
    Options[i]->setObjectName(info.button);
    Options[i]->setToolTip(info.hint);
    Options[i]->setAutoFillBackground(true);
    Options[i]->setGeometry(6, 18 + i * 21, 165, 20);
    // clicked is not emitted by setChecked, so OptionClick can check the button itself without
    // being called again.
    connect(Options[i], &QRadioButton::clicked, this, [this, o] { OptionClick(o); });
  }
  // This only marks the button. OptionClick does not run, and option_ keeps its initial value.
  Options[0]->setChecked(true);

  lbSearchStr = new QLabel("Search String", left);
  lbSearchStr->setObjectName("lbSearchStr");
  lbSearchStr->setGeometry(6, 480, 170, 18);
  // The date label and picker lie exactly over the search label and edit. They start hidden, and
  // OptionClick shows what the option's view asks for.
  lbDate = new QLabel("Date", left);
  lbDate->setObjectName("lbDate");
  lbDate->setGeometry(6, 480, 170, 18);
  lbDate->hide();
  edString = new QLineEdit(left);
  edString->setObjectName("edString");
  edString->setGeometry(4, 500, 177, 24);
  DTPicker1 = new QDateEdit(QDate::currentDate(), left);
  DTPicker1->setObjectName("DTPicker1");
  DTPicker1->setCalendarPopup(true);
  DTPicker1->setToolTip("Napsauta kalenteri auki");
  DTPicker1->setGeometry(4, 500, 177, 24);
  DTPicker1->hide();

  FileList = new QListWidget(this);
  FileList->setObjectName("FileList");
  FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileList->setToolTip("Select files with shift and ctrl, double click to edit name");
  FileList->setGeometry(187, 0, 204, 547);

  auto* bottom = new QWidget(this);
  bottom->setObjectName("Panel2");
  bottom->setGeometry(0, 547, 391, 80);
  lbFiles = new QLabel("Files", bottom);
  lbFiles->setObjectName("lbFiles");
  lbFiles->setGeometry(4, 2, 196, 16);
  auto* lbSelect = new QLabel("Select files or use label selection ", bottom);
  lbSelect->setGeometry(4, 20, 200, 16);
  auto* lbLabels = new QLabel("Labels", bottom);
  lbLabels->setGeometry(4, 40, 40, 16);
  cbxLbls = new QComboBox(bottom);
  cbxLbls->setObjectName("cbxLbls");
  cbxLbls->setEditable(true);
  cbxLbls->setMaxVisibleItems(14);
  // Without NoInsert, Enter after a typed mask would add it to the list of ready-made masks.
  cbxLbls->setInsertPolicy(QComboBox::NoInsert);
  cbxLbls->setGeometry(46, 38, 150, 22);
  cbAll = new QCheckBox("All Subfolders", bottom);
  cbAll->setObjectName("cbAll");
  cbAll->setGeometry(204, 2, 130, 18);
  btClose = new QPushButton("Close", bottom);
  btClose->setObjectName("btClose");
  btClose->setGeometry(204, 52, 44, 24);
  btCancel = new QPushButton("Cancel", bottom);
  btCancel->setObjectName("btCancel");
  btCancel->setGeometry(250, 52, 48, 24);
  btAll = new QPushButton("Select &All", bottom);
  btAll->setObjectName("btAll");
  btAll->setGeometry(300, 24, 86, 24);
  btOk = new QPushButton("&OK", bottom);
  btOk->setObjectName("btOk");
  btOk->setGeometry(300, 52, 86, 24);
  // No default button: Enter in an edit must not press "Close", the first one.
  for (QPushButton* b : {btClose, btCancel, btAll, btOk}) b->setAutoDefault(false);

  boxes_->changed = [this] { FolderChange(); };
  // editTextChanged also fires when the program sets the text, so code that must not refill the
  // list blocks this combo box's signals first.
  connect(cbxLbls, &QComboBox::editTextChanged, this, [this] { LabelChange(); });
  connect(FileList, &QListWidget::itemSelectionChanged, this, [this] { ListSelectionChanged(); });
  connect(FileList, &QListWidget::itemDoubleClicked, this, [this] { NameToSearch(); });
  connect(btAll, &QPushButton::clicked, this, [this] { SelectAll(); });
  connect(cbAll, &QCheckBox::clicked, this, [this] { AllClick(); });
  connect(btOk, &QPushButton::clicked, this, [this] { OkClick(); });
  // Only sets the flag; the run ends when it next looks at it. The click gets through because the
  // sink lets the message loop run.
  connect(btCancel, &QPushButton::clicked, this, [this] { state_.CancelFlag = true; });
  connect(btClose, &QPushButton::clicked, this, &TMainForm::close);
  // A long sample text, 99999 files of 999949 KB, reserves the label's width so that real counts
  // are not cut off.
  platform::ReserveTexts(lbFiles, {QString::fromStdString(rivomat::FilesLabel(99999, 999949))});
  // The mask lists come after the settings; any of them can be chosen.
  QStringList masks;
  for (const std::string& m : rivomat::MaskLists()) masks << QString::fromStdString(m);
  platform::ReserveTexts(cbxLbls, masks);
  platform::FitToTexts(this);

  // Creation: settings, then the other windows, then the mask lists.
  platform::IniFile ini(rivomat::SettingsFile());
  // The current place is the fallback for a missing or unreadable setting. Only two fields are
  // read, top before left: "100,200,300,400" puts the window at left 200, top 100 and leaves its
  // size alone.
  rivomat::Geometry g{y(), x(), height(), width()};
  rivomat::ReadGeometry(ini.ReadString("MainForm", "fFiles", ""), 2, g);
  platform::MoveOnScreen(this, QPoint(g.left, g.top));
  platform::KeepPlace(this, [this] { WriteSettings(); });
  std::string lbls = ini.ReadString("MainForm", "Lbls", "");
  // The saved mask is empty when the user had selected files by hand before closing, as that
  // empties the combo box. The next start then lists everything. mask_ is set before the folder is
  // restored because FolderChange lists by it.
  mask_ = lbls.empty() ? QStringLiteral("*.*") : QString::fromStdString(lbls);
  {
    // Unblocked, the new text would call LabelChange and fill the list before the saved folder is
    // restored.
    QSignalBlocker quiet(cbxLbls);
    cbxLbls->setEditText(mask_);
  }
  boxes_->Restore(ini.ReadString("MainForm", "Drive", ""),
                  QString::fromStdString(ini.ReadString("MainForm", "Directory", "")),
                  QString::fromStdString(platform::ProgramDir()));
  if (!CopyForm) CopyForm = new TCopyForm(this);
  EnsureForm3(this);
  {
    // The first item added to an empty combo box becomes current and replaces the edit text. The
    // signals are blocked so that this does not change mask_, and the text is then put back from
    // it.
    QSignalBlocker quiet(cbxLbls);
    for (const std::string& m : rivomat::MaskLists()) cbxLbls->addItem(QString::fromStdString(m));
    cbxLbls->setEditText(mask_);
  }
}

QString TMainForm::Folder() const { return boxes_->Folder(); }

void TMainForm::SetFolder(const QString& path) {
  boxes_->SetDrive(path);
  boxes_->SetFolder(path);
}

// Takes the names from the items' stored bytes, not from the text shown, so a name that is not
// valid UTF-8 still leads to its file.
std::vector<std::string> TMainForm::ListedNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < FileList->count(); ++i)
    names.push_back(FileList->item(i)->data(Qt::UserRole).toByteArray().toStdString());
  return names;
}

// quietList_ is held during the refill; otherwise the lost selection would count as the user's own
// and empty the mask text.
void TMainForm::FillFileList() {
  quietList_ = true;
  FillFileNames(FileList, rivomat::ListFiles(Folder().toStdString(), mask_.toStdString()));
  quietList_ = false;
}

// Also called after a run, since renaming, deleting or copying can change the names, the count and
// the folder's size.
void TMainForm::FolderChange() {
  FillFileList();
  lbFiles->setText(QString::fromStdString(rivomat::FilesLabel(
      FileList->count(), platform::FolderSizeKB(Folder().toStdString()))));
}

// Runs at every keystroke, so a half-typed mask already filters: "*.tx" does not list a.txt until
// the last t is typed. An empty mask lists nothing.
void TMainForm::LabelChange() {
  mask_ = cbxLbls->currentText();
  FillFileList();  // every entry deselected
}

void TMainForm::ListSelectionChanged() {
  if (quietList_) return;
  // From now on the selection chooses the files; the mask list stays.
  QSignalBlocker quiet(cbxLbls);
  cbxLbls->setEditText(QString());
}

void TMainForm::NameToSearch() {
  if (QListWidgetItem* item = FileList->currentItem()) edString->setText(item->text());
}

// Widens the mask and refills before selecting, so files the earlier mask left out are selected
// too. quietList_ keeps the combo box text as it was.
void TMainForm::SelectAll() {
  mask_ = "*.*";
  FillFileList();
  quietList_ = true;
  FileList->selectAll();
  quietList_ = false;
}

// Expects cbAll to have its new state already, as after a click. An option that refuses subfolders
// unchecks it again and says so; otherwise Select All is hidden while subfolders are included.
void TMainForm::AllClick() {
  if (rivomat::RefusesSubfolders(option_)) {
    cbAll->setChecked(false);
    btAll->show();
    platform::ShowMessage(kNoSubfolders);
    return;
  }
  btAll->setVisible(!cbAll->isChecked());
}

// option_ is set first because AllClick, called further down, judges subfolders by it. The button
// is checked here too, since callers other than the button can choose an option.
void TMainForm::OptionClick(rivomat::Option o) {
  option_ = o;
  Options[static_cast<int>(o)]->setChecked(true);
  for (int i = 0; i < rivomat::kOptionCount; ++i) {
    QPalette p = Options[i]->palette();
    p.setColor(QPalette::Window, i == static_cast<int>(o) ? QColor(Qt::white)
                                                          : QApplication::palette().color(QPalette::Button));
    Options[i]->setPalette(p);
  }
  rivomat::OptionView v = rivomat::ViewOf(o);
  SetShown(edString, v.search);
  SetShown(lbSearchStr, v.search);
  if (v.emptySearch) edString->clear();
  if (!v.searchCaption.empty()) lbSearchStr->setText(QString::fromStdString(v.searchCaption));
  SetShown(lbDate, v.date);
  SetShown(DTPicker1, v.date);
  // Always on top: beside the window, never over its buttons.
  if (Form2 && v.replace == rivomat::Show::Show && !Form2->isVisible())
    platform::MoveOnScreen(Form2, platform::BesideWindow(Form2, this));
  SetShown(Form2, v.replace);
  if (Form2 && v.replace == rivomat::Show::Show) Form2->cbCase->setVisible(v.replaceCase);
  SetShown(CopyForm, v.copy);
  // With Keep the result window is not even created. Otherwise old text is cleared before the
  // window is shown.
  if (v.result != rivomat::Show::Keep) {
    EnsureForm3(this);
    if (v.emptyResult) Form3->Memo1->clear();
    SetShown(Form3, v.result);
  }
  if (v.clearsAll && cbAll->isChecked()) {
    cbAll->setChecked(false);
    AllClick();
  }
  // The file-name print starts as soon as its option is chosen and does not wait for OK.
  if (v.prints) PrintFileNames();
}

// The message loop turns during a run, so OK can be pressed again; the test stops a second run
// from starting inside the first. Everything the run needs is copied into the request, so later
// edits in the windows do not change it.
void TMainForm::OkClick() {
  if (state_.running) return;
  rivomat::RunRequest r;
  r.option = option_;
  r.label = cbxLbls->currentText().toStdString();
  r.search = edString->text().toStdString();
  if (Form2) {
    r.oldStr = Form2->edOldStr->text().toStdString();
    r.newStr = Form2->edNewStr->text().toStdString();
    r.caseInsensitive = Form2->cbCase->isChecked();
  }
  // Midnight at the start of the picked day, local time, in seconds since 1970.
  r.chosen = QDateTime(DTPicker1->date(), QTime(0, 0)).toSecsSinceEpoch();
  r.subfolders = cbAll->isChecked();
  // The refill deselects every entry, so with this option the entries below go into the request
  // unselected.
  if (option_ == rivomat::Option::ModDte) FillFileList();
  r.folder = Folder().toStdString();
  for (int i = 0; i < FileList->count(); ++i) {
    QListWidgetItem* item = FileList->item(i);
    r.entries.push_back({item->data(Qt::UserRole).toByteArray().toStdString(), item->isSelected()});
  }
  if (CopyForm) r.copyFolder = CopyForm->Folder().toStdString();
  r.copyOptions = copyOptions;

  rivomat::RunOutcome out;
  {
    WindowSink sink(this);
    out = rivomat::RunOk(r, state_, sink);
  }  // every line is in its window now
  if (out.wentOn && option_ == rivomat::Option::Copy && CopyForm) CopyForm->Reread();
  // Done whatever the outcome was; the list is read anew and loses its selection.
  FolderChange();
}

// Prints every listed file, selected or not, and nothing when the printer dialog is cancelled. The
// leading :: below reaches the free function, which this member's name hides.
void TMainForm::PrintFileNames() {
  QPrinter printer(QPrinter::HighResolution);
  if (!ChoosePrinter(printer, this)) return;
  ::PrintFileNames(printer, QString::fromStdString(astro::ResStr(kFileNamesPrint)), Folder().toStdString(),
                   ListedNames());
}

// Saves the place as top, left, height, width: a window 100 down and 200 across, 627 high and 391
// wide, becomes "100,200,627,391". The place is added only when PlaceToStore agrees.
void TMainForm::WriteSettings() {
  platform::IniValues values = {{"Drive", boxes_->Drive().toStdString()},
                                {"Directory", Folder().toStdString()},
                                {"Lbls", cbxLbls->currentText().toStdString()}};
  const QPoint at = platform::FramePlace(this);
  if (platform::PlaceToStore(this))
    values.emplace_back("fFiles", rivomat::GeometryText({at.y(), at.x(), height(), width()}));
  platform::IniFile(rivomat::SettingsFile()).RewriteSection("MainForm", values);
}

void TMainForm::closeEvent(QCloseEvent* e) {
  WriteSettings();
  if (Form2 && Form2->isVisible()) Form2->close();
  if (Form3 && Form3->isVisible()) Form3->close();
  QDialog::closeEvent(e);
}

// Clears the global only if it points here, so destroying another instance leaves it valid.
// RivomatFolder returns an empty text afterwards.
TMainForm::~TMainForm() {
  if (MainForm == this) MainForm = nullptr;
}
