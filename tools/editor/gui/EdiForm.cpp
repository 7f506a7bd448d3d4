/*
 * Builds and runs a plain text editor window. The constructor makes the widgets first and then
 * restores the stored place and font, after which the menu signals drive the rest. Opening, saving
 * and undoing go through two shared members: loaded_, the file as last read with its encoding, and
 * savedText_, the memo text at that moment. Closing compares the memo with savedText_ to decide
 * whether to ask, so a handler that replaces the file behind the memo has to bring both up to
 * date. Dialogs and printing are reached through replaceable function members.
 */
#include "EdiForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>

#include "BackupFile.h"
#include "Folders.h"
#include "MenuBar.h"
#include "MsgForm.h"
#include "Notifier.h"
#include "PlainPrint.h"
#include "ResStrings.h"
#include "SingleWindow.h"
#include "ScreenPlace.h"
#include "TextFile.h"
#include "TextFit.h"
#include "UnsavedWork.h"

namespace fs = std::filesystem;

// The window frees itself on close, so the destructor must put this back to null or a stale
// pointer would remain.
TEdiForm* EdiForm = nullptr;

namespace {

constexpr int kWidth = 601;
constexpr int kHeight = 429;

// Numbers for Res() and astro::ResStr(). Some of the texts are parts of a sentence: kSavedInFile
// gives "Saved in file " and the path is joined straight on, so the blanks at their ends matter.
constexpr int kNotBatFile = 65120;
constexpr int kNoTextToPrint = 65121;
constexpr int kFileNotFound = 65149;
constexpr int kNotFound = 65158;
constexpr int kSavedInFile = 65163;
constexpr int kSaveIntoFile = 65165;
constexpr int kRemoveMarksFirst = 65166;
constexpr int kUndoneToFile = 65167;
constexpr int kBackupNotTaken = 65144;
constexpr int kDirectoryError = 65214;

// std::string holds UTF-8 on this side: both conversions use it, whatever encoding the file on
// disk has.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
QString Res(int id) { return Q(astro::ResStr(id)); }

// Compares resolved paths, so a link or a ".." on the way does not make one file look like two.
// The weak form also accepts a name that does not exist yet, as in a first save, and the error
// codes keep it from throwing.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec1, ec2;
  return fs::weakly_canonical(a, ec1) == fs::weakly_canonical(b, ec2);
}

}  // namespace

// Qt::Window keeps this a window of its own even with an owner, which still deletes it.
// CreateComponents() has to run before FormCreate(), which fills the widgets.
TEdiForm::TEdiForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("EdiForm");
  setWindowTitle("Editor");
  setAttribute(Qt::WA_DeleteOnClose);
  AskFileName = [this](const FileRequest& r) {
    // QDir::filePath() returns an absolute name unchanged, so a proposed full path wins over the
    // folder: "/data/notes.txt" with the folder "/docs" starts at "/data/notes.txt".
    QString start = r.proposed.isEmpty() ? r.folder : QDir(r.folder).filePath(r.proposed);
    // The dialog's own overwrite question is off: Save1Click() asks when the file changed on disk,
    // and the text replaced is kept as the backup.
    if (r.save)
      return QFileDialog::getSaveFileName(this, r.title, start, r.filter, nullptr,
                                          QFileDialog::DontConfirmOverwrite);
    return QFileDialog::getOpenFileName(this, r.title, start, r.filter);
  };
  PrinterSetup = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  PrintOut = &PrintPlainLines;
  CreateComponents();
  FormCreate();
}

TEdiForm::~TEdiForm() {
  // An editor made directly, not through OpenEdiForm(), must not clear the pointer to another one.
  if (EdiForm == this) EdiForm = nullptr;
}

void TEdiForm::CreateComponents() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  using platform::NamedEntry;
  MainMenu1 = platform::MenuBarOnTop(layout, "MainMenu1");
  Close1 = NamedEntry(MainMenu1, "Close1", "&Close");
  File1 = platform::NamedMenu(MainMenu1, "File1", "&File");
  IniFile1 = NamedEntry(File1, "IniFile1", "Open &ini -file...");
  TextFile1 = NamedEntry(File1, "TextFile1", "Open &text file...");
  BatFile1 = NamedEntry(File1, "BatFile1", "Open &bat -file...");
  MakeWav1 = NamedEntry(File1, "MakeWav1", "Make &audio file");
  MakeLines1 = NamedEntry(File1, "MakeLines1", "&Make ini code lines...");
  Change1 = platform::NamedMenu(MainMenu1, "Change1", "&Change");
  Copy1 = NamedEntry(Change1, "Copy1", "&Copy");
  Cut1 = NamedEntry(Change1, "Cut1", "C&ut");
  Paste1 = NamedEntry(Change1, "Paste1", "&Paste");
  Clear1 = NamedEntry(Change1, "Clear1", "&Clear");
  ShowTab = NamedEntry(Change1, "ShowTab", "&Show <tab> and <cr>");
  ShowWithout = NamedEntry(Change1, "ShowWithout", "Showi &without");
  ToNormal1 = NamedEntry(Change1, "ToNormal1", "&To normal");
  ToOfficial1 = NamedEntry(Change1, "ToOfficial1", "To &official");
  Save1 = NamedEntry(MainMenu1, "Save1", "&Save");
  Undo1 = NamedEntry(MainMenu1, "Undo1", "C&ancel");
  Print1 = NamedEntry(MainMenu1, "Print1", "&Print");
  // A menu bar shows an entry with a picture as the picture alone: the words stay.
  Search1 = NamedEntry(MainMenu1, "Search1", "S&earch");

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(41);
  auto* top = new QHBoxLayout(Panel1);
  top->setContentsMargins(8, 8, 8, 8);
  cbFont = new QComboBox(Panel1);
  cbFont->setObjectName("cbFont");
  // Editable, so a font or size outside the list can be typed; cbSizeChange() therefore has to
  // check what it gets.
  cbFont->setEditable(true);
  cbFont->setMinimumWidth(145);
  cbSize = new QComboBox(Panel1);
  cbSize->setObjectName("cbSize");
  cbSize->setEditable(true);
  cbSize->setFixedWidth(55);
  Label2 = new QLabel("Tiedosto", Panel1);
  Label2->setObjectName("Label2");
  edFname = new QLineEdit(Panel1);
  edFname->setObjectName("edFname");
  top->addWidget(cbFont);
  top->addWidget(cbSize);
  top->addSpacing(12);
  top->addWidget(Label2);
  top->addWidget(edFname, 1);
  layout->addWidget(Panel1);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setTabChangesFocus(false);  // TAB goes into the text
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette pal = Memo1->palette();
  pal.setColor(QPalette::Text, Qt::black);
  Memo1->setPalette(pal);
  layout->addWidget(Memo1, 1);

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedHeight(25);
  auto* bottom = new QHBoxLayout(Panel2);
  bottom->setContentsMargins(8, 2, 8, 2);
  ProgressBar1 = new QProgressBar(Panel2);
  ProgressBar1->setObjectName("ProgressBar1");
  lbError = new QLabel(Panel2);
  lbError->setObjectName("lbError");
  Label1 = new QLabel(Panel2);
  Label1->setObjectName("Label1");
  bottom->addWidget(ProgressBar1);
  bottom->addWidget(lbError, 1);
  bottom->addWidget(Label1);
  layout->addWidget(Panel2);

  // The find dialog: a search text only, its options hidden.
  FindDialog1 = new QDialog(this);
  FindDialog1->setObjectName("FindDialog1");
  FindDialog1->setWindowTitle("Find");
  auto* fl = new QHBoxLayout(FindDialog1);
  auto* findLabel = new QLabel("Fi&nd what:", FindDialog1);
  fl->addWidget(findLabel);
  edFind = new QLineEdit(FindDialog1);
  edFind->setObjectName("edFind");
  findLabel->setBuddy(edFind);
  fl->addWidget(edFind, 1);
  btFindNext = new QPushButton("&Find Next", FindDialog1);
  btFindNext->setObjectName("btFindNext");
  btFindNext->setDefault(true);
  fl->addWidget(btFindNext);
  auto* cancel = new QPushButton("Cancel", FindDialog1);
  fl->addWidget(cancel);
  connect(btFindNext, &QPushButton::clicked, this, &TEdiForm::FindDialog1Find);
  connect(cancel, &QPushButton::clicked, FindDialog1, &QDialog::hide);

  // Goes through closeEvent() like the window's own close button, so both ask about unsaved text.
  connect(Close1, &QAction::triggered, this, &QWidget::close);
  connect(IniFile1, &QAction::triggered, this, &TEdiForm::IniFile1Click);
  connect(TextFile1, &QAction::triggered, this, &TEdiForm::TextFile1Click);
  connect(BatFile1, &QAction::triggered, this, &TEdiForm::BatFile1Click);
  connect(MakeWav1, &QAction::triggered, this, &TEdiForm::MakeWav1Click);
  connect(MakeLines1, &QAction::triggered, this, &TEdiForm::MakeLines1Click);
  // These four act on the memo alone; loaded_ and the file name stay, so a later save still knows
  // the file's encoding.
  connect(Copy1, &QAction::triggered, Memo1, &QPlainTextEdit::copy);
  connect(Cut1, &QAction::triggered, Memo1, &QPlainTextEdit::cut);
  connect(Paste1, &QAction::triggered, Memo1, &QPlainTextEdit::paste);
  connect(Clear1, &QAction::triggered, Memo1, &QPlainTextEdit::clear);
  connect(ShowTab, &QAction::triggered, this, &TEdiForm::ShowTabClick);
  connect(ShowWithout, &QAction::triggered, this, &TEdiForm::ShowWithoutClick);
  connect(Save1, &QAction::triggered, this, &TEdiForm::Save1Click);
  connect(Undo1, &QAction::triggered, this, &TEdiForm::Undo1Click);
  connect(Print1, &QAction::triggered, this, &TEdiForm::Print1Click);
  connect(Search1, &QAction::triggered, this, &TEdiForm::Search1Click);
}

// Restores place, size and font from the stored settings. The change signals are connected at the
// very end, so filling the boxes here does not run their handlers.
void TEdiForm::FormCreate() {
  resize(kWidth, kHeight);
  const editor::EditorSettings s = editor::ReadEditorSettings();
  QPoint centre;
  // Centres a window of the default size: width 601 has its middle at 300, so on a 1920 wide
  // screen the left edge lands at 959 - 300 = 659. Without a screen the point stays 0, 0.
  if (QScreen* sc = QGuiApplication::primaryScreen()) centre = sc->availableGeometry().center() - rect().center();
  if (auto r = editor::ParsePosition(s.fEdi)) {
    // A place on no screen (a monitor since removed) centres the window.
    resize(r->width, r->height);
    platform::MoveOnScreen(this, QPoint(r->left, r->top), centre);
  } else {
    move(centre);
  }

  Memo1->clear();
  cbFont->setEditText(Q(s.font.empty() ? editor::kDefaultFont : s.font));
  cbSize->setEditText(Q(s.fontSize.empty() ? editor::kDefaultFontSize : s.fontSize));
  // Called by hand because the signals are not connected yet. A stored size such as "big" is
  // reported here once and the memo keeps its font size.
  cbFontChange();
  cbSizeChange();
  ProgressBar1->hide();
  // Adding items to an empty box selects the first one and overwrites the edit text: a stored size
  // "10" would turn into "8". The texts are therefore kept here and put back after the lists are
  // filled.
  const QString font = cbFont->currentText(), size = cbSize->currentText();
  cbFont->addItems({"Courier", "Courier New", "Arial", "MS Sans Serif", "Times New Roman", "Verdana"});
  cbSize->addItems({"8", "9", "10", "11", "12"});
  cbFont->setEditText(font);
  cbSize->setEditText(size);
  // Every font name and size whole in its box at the user's font.
  platform::FitToTexts(this);
  platform::KeepOnScreen(this);
  // Settings() is handed over as the way to store the place; closeEvent() calls it as well.
  platform::KeepPlace(this, [this] { Settings(); });
  connect(cbFont, &QComboBox::currentTextChanged, this, &TEdiForm::cbFontChange);
  connect(cbSize, &QComboBox::currentTextChanged, this, &TEdiForm::cbSizeChange);
}

// Starts from the memo's present font, so the size set by cbSizeChange() survives a change of
// family.
void TEdiForm::cbFontChange() {
  QFont f = Memo1->font();
  f.setFamily(cbFont->currentText());
  Memo1->setFont(f);
}

// Runs at every keystroke: typing "12" sets size 1 and then 12. An emptied box is passed over in
// silence, since a message there would interrupt the typing.
void TEdiForm::cbSizeChange() {
  const QString text = cbSize->currentText();
  if (text.trimmed().isEmpty()) return;  // being retyped
  bool ok = false;
  const int size = text.trimmed().toInt(&ok);
  // "1x", "0" and "-3" all end here, and the memo keeps the font it had.
  if (!ok || size <= 0) {
    platform::ShowMessage("'" + S(text) + "' is not a valid integer value");
    return;
  }
  QFont f = Memo1->font();
  f.setPointSize(size);
  Memo1->setFont(f);
}

// Yes saves through Save1Click() and closes only if that returns true, No drops the text, and
// Cancel keeps the window. An ignored event also keeps WA_DeleteOnClose from freeing the form, and
// the settings are written only when the close goes ahead.
void TEdiForm::closeEvent(QCloseEvent* e) {
  if (HasUnsavedWork() &&
      !platform::ConfirmClose("The text has changes that are not saved. Save them?",
                              [this] { return Save1Click(); })) {
    e->ignore();
    return;
  }
  Settings();
  e->accept();
}

// Judged from the two texts, not from a modified flag: code that loads the memo must set
// savedText_ too, or closing can ask about text the user never typed.
bool TEdiForm::HasUnsavedWork() const { return editor::HoldsUnsavedText(MemoText(), savedText_); }

void TEdiForm::Settings() {
  editor::EditorSettings s;
  const QPoint at = platform::FramePlace(this);
  // The order is top, left, height, width, so y comes before x.
  s.fEdi = editor::PositionText({at.y(), at.x(), height(), width()});
  s.font = S(cbFont->currentText());
  s.fontSize = S(cbSize->currentText());
  // A failed write is reported but does not stop the window from closing.
  if (!editor::WriteEditorSettings(s, platform::PlaceToStore(this)))
    platform::ShowMessage(astro::ResStr(kDirectoryError) + ": " +
                          editor::EditorSettingsFile().string());
}

// setPlainText() also drops the memo's own undo history, so a text replaced through here cannot be
// brought back with the undo key.
void TEdiForm::SetMemoText(const std::string& text) { Memo1->setPlainText(Q(text)); }

// Each separator is exchanged for one '\n', so an index into the result is also a cursor position
// in the memo. FindDialog1Find() relies on that.
QString TEdiForm::MemoQText() const {
  // toPlainText() turns no-break spaces into blanks: the raw text keeps them.
  QString text = Memo1->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

// UTF-8 bytes: offsets in this string are not cursor positions once the text has a letter such as
// "é".
std::string TEdiForm::MemoText() const { return S(MemoQText()); }

// Files.

void TEdiForm::OpenFile(editor::OpenKind kind) {
  const editor::OpenDialogSetup d = editor::OpenSetup(kind);
  const QString name = AskFileName({false, Q(d.title), Q(d.folder), Q(d.filter), Q(d.proposed)});
  if (name.isEmpty()) return;
  // Emptied before the load, so a failed one cannot leave the previous text standing under the new
  // name.
  Memo1->clear();
  loaded_.reset();
  edFname->setText(name);
  editor::RemoveLeftovers(S(name));
  editor::LoadedFile f;
  if (!editor::LoadMemoFile(S(name), f)) {
    // The memo is empty at this point, and savedText_ must match it or closing would compare with
    // the file opened before.
    savedText_.clear();
    ShowMsg(Res(kFileNotFound));
    return;
  }
  SetMemoText(f.text);
  // Read back from the memo instead of taken from f.text: whatever the widget changes on the way
  // in, such as line ends, must not count as an edit.
  savedText_ = MemoText();
  loaded_ = std::move(f);
}

// The kind only picks the dialog's title, folder, filter and proposed name; loading is the same
// for all three, so this entry can open a .txt file too.
void TEdiForm::IniFile1Click() { OpenFile(editor::OpenKind::Ini); }
void TEdiForm::TextFile1Click() { OpenFile(editor::OpenKind::Text); }
void TEdiForm::BatFile1Click() { OpenFile(editor::OpenKind::Bat); }

// Returns false for an empty memo, a cancelled dialog, a refused overwrite and a failed write.
// closeEvent() depends on it: anything but a finished save keeps the window open.
bool TEdiForm::Save1Click() {
  const std::string text = MemoText();
  if (text.empty()) return false;
  const std::string current = S(edFname->text());
  // A bare name is proposed in the documents folder, a full path as it is: "new.bat" becomes
  // DocDir plus "new.bat", with the filter for bat files.
  const QString name =
      AskFileName({true, Res(kSaveIntoFile), Q(platform::DocDir), Q(editor::SaveFilter(current)),
                   Q(editor::ProposedSaveName(current, platform::DocDir))});
  if (name.isEmpty()) return false;
  const fs::path file = S(name);
  // Under another name there is no earlier state to compare with, so the question about a changed
  // file is left out.
  const bool sameFile = loaded_ && SameFile(loaded_->path, file);
  // Someone else (the alert pass, for one) may have rewritten the file meanwhile.
  if (sameFile && editor::ChangedOnDisk(*loaded_) &&
      !platform::notifier().AskYesNo(file.string() +
                                     " has changed since it was opened here. Save over it?"))
    return false;
  // A file opened as Windows-1252 is written as Windows-1252 again, also under a new name. Text
  // that came from no file becomes UTF-8.
  const editor::TextEncoding encoding = loaded_ ? loaded_->encoding : editor::TextEncoding::Utf8;
  // Both failures return before the name, loaded_ and savedText_ are touched, so the text still
  // counts as unsaved.
  switch (editor::SaveMemoFile(file, text, encoding)) {
    case editor::SaveStatus::BackupFailed:
      platform::ShowMessage(astro::ResStr(kBackupNotTaken) + ": " +
                            platform::BackupFileName(file).string() + "\nNothing was saved.");
      return false;
    case editor::SaveStatus::WriteFailed:
      platform::ShowMessage("File could not be saved: " + file.string() +
                            "\nThe file was left as it was.");
      return false;
    case editor::SaveStatus::Saved:
      break;
  }
  edFname->setText(name);
  editor::LoadedFile saved;
  // Read again so that loaded_ describes the file as this save left it; otherwise the next save
  // would take our own write for somebody else's change.
  if (editor::LoadMemoFile(file, saved)) loaded_ = std::move(saved);
  savedText_ = text;
  ShowMsg(Res(kSavedInFile) + name);
  return true;
}

// Works on the name in edFname, not on loaded_, so it also undoes a save made in an earlier
// session. Since the file and its backup trade places, a second call brings the first text back.
void TEdiForm::Undo1Click() {
  const std::string n = S(edFname->text());
  if (n.empty()) return;
  // "/d/n.txt" is used as it stands, while "n.txt" means the file in the documents folder. The
  // check above guarantees that n[0] exists.
  const fs::path file = n[0] == '/' ? fs::path(n) : fs::path(platform::WithSlash(platform::DocDir) + n);
  const std::string backup = platform::BackupFileName(file).string();
  // The file and its backup swap: the text replaced is the backup now.
  switch (editor::UndoLastSave(file)) {
    case editor::UndoStatus::NoBackup:
      return;
    case editor::UndoStatus::Failed:
      platform::ShowMessage(astro::ResStr(kFileNotFound) + backup + "\nThe last save was not undone.");
      return;
    case editor::UndoStatus::Restored:
      break;
  }
  editor::LoadedFile f;
  // The memo follows the file, so typed text that was never saved is dropped here. If the file
  // cannot be read, the memo is emptied instead.
  if (editor::LoadMemoFile(file, f)) {
    SetMemoText(f.text);
    loaded_ = std::move(f);
  } else {
    Memo1->clear();
    loaded_.reset();
  }
  savedText_ = MemoText();
  if (!loaded_) ShowMsg(Res(kFileNotFound) + Q(file.string()));
  ShowMsg(Q(backup) + Res(kUndoneToFile) + Q(file.string()));
}

// Marks and code lines.

void TEdiForm::ShowTabClick() {
  // The marks become real characters in the memo: "a", tab, "b" turns into "a->", tab, "b", and an
  // empty line into "<cr>". A save would write them to the file, hence the notice.
  SetMemoText(editor::JoinMemoLines(editor::ShowMarks(editor::MemoLines(MemoText()))));
  ShowMsg(Res(kRemoveMarksFirst));
}

void TEdiForm::ShowWithoutClick() {
  // Takes out only what ShowTabClick() puts in: a "->" with no tab after it, as in "p->x", stays.
  SetMemoText(editor::JoinMemoLines(editor::RemoveMarks(editor::MemoLines(MemoText()))));
}

void TEdiForm::MakeLines1Click() {
  const editor::OpenDialogSetup d = editor::OpenSetup(editor::OpenKind::Ini);
  const QString name = AskFileName({false, Q(d.title), Q(d.folder), Q(d.filter), Q(d.proposed)});
  // Cancelled: the text stays.
  if (name.isEmpty()) return;
  Memo1->clear();
  // The memo will hold generated code, not the file's own text, so it must not pass for the opened
  // file. A save from here writes UTF-8.
  loaded_.reset();
  edFname->setText(name);
  std::vector<std::string> lines;
  std::error_code ec;
  // An entry fAlm=0,12,34 becomes the line iniSettings.WriteString(Name,'fAlm','0,12,34'); in the
  // memo. If the file is missing or unreadable the memo stays empty.
  if (fs::is_regular_file(S(name), ec) && platform::ReadTextLines(S(name), lines))
    SetMemoText(editor::JoinMemoLines(editor::IniCodeLines(lines)));
  // Made from the file again at will: nothing to save on closing.
  savedText_ = MemoText();
}

// Search and print.

void TEdiForm::Search1Click() {
  FindDialog1->adjustSize();
  // A fifth of the way in, level with the top of the memo: at width 601 that is 120.2, cut to 120
  // pixels.
  FindDialog1->move(x() + static_cast<int>(std::trunc(width() / 5.0)),
                    Memo1->mapToGlobal(QPoint(0, 0)).y());
  // Shown without blocking, so the text can be edited between two searches.
  FindDialog1->show();
  FindDialog1->raise();
  edFind->setFocus();
}

void TEdiForm::FindDialog1Find() {
  QTextCursor c = Memo1->textCursor();
  // Starts after the current selection, so repeated clicks move on. In "xx ABC\nabc" a search for
  // "abc" finds 3, then goes on from 6 and finds 7; case is ignored.
  const int at = editor::FindForward(MemoQText(), c.selectionEnd(), edFind->text());
  if (at >= 0) {
    Memo1->setFocus();
    c.setPosition(at);
    c.setPosition(at + static_cast<int>(edFind->text().size()), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(c);
    return;
  }
  platform::ShowMessage(astro::ResStr(kNotFound));
  // Back to the start with no selection, so the next click searches from the top.
  c.setPosition(0);
  Memo1->setTextCursor(c);
}

void TEdiForm::Print1Click() {
  // Blanks, tabs and empty lines alone count as no text, and the printer dialog is not opened for
  // them.
  if (MemoQText().trimmed().isEmpty()) {
    platform::ShowMessage(astro::ResStr(kNoTextToPrint));
    return;
  }
  QPrinter printer;
  // An empty PrinterSetup or a cancelled dialog prints nothing.
  if (PrinterSetup && PrinterSetup(printer))
    PrintOut(printer, editor::PrintLines(S(edFname->text()), editor::MemoLines(MemoText())));
}

// The batch file.

void TEdiForm::MakeWav1Click() {
  std::error_code ec;
  if (!fs::is_directory(platform::DataDir, ec)) ShowMsg(Res(kDirectoryError));
  // "speak.txt" leads to speak.bat in the data folder, while a full path leads to the .bat beside
  // that file. An empty result means there is no such batch file.
  const fs::path batch = editor::BatchFileFor(S(edFname->text()), platform::DataDir);
  if (batch.empty()) {
    ShowMsg(Res(kNotBatFile));
    return;
  }
  editor::BatchReports reports;
  // Neither report captures this: the script can outlast the window, and a captured form would be
  // gone when the report arrives.
  reports.notice = [](const std::string& t) { ShowMsg(Q(t)); };
  reports.message = [](const std::string& t) { platform::ShowMessage(t); };
  // LastRun is a QPointer and turns null by itself when the run deletes itself, so it must be
  // checked before use.
  LastRun = editor::BatchRun::Start(batch, platform::DataDir, platform::DocDir, std::move(reports));
}

void OpenEdiForm(QWidget* owner) { platform::ShowSingleWindow<TEdiForm>(EdiForm, owner); }
