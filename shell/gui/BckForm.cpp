/*
 * Copies the alert file to a chosen path, or a backup back over it, depending on which radio
 * button is checked. Clicking a button switches the visible controls and the path label; OK then
 * reads its input from the widgets. In backup mode the target comes from the edit box, in restore
 * mode the source is the label's own text, so the label is working state as well as display. The
 * copying itself and the choice of restore source belong to shell functions, whose status values
 * are turned into messages here. A successful backup stores its target in the main settings file.
 */
#include "BckForm.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>

#include "AlertFile.h"
#include "Folders.h"
#include "IniFile.h"
#include "Notifier.h"
#include "ResStrings.h"
#include "ScreenPlace.h"
#include "TextFit.h"

namespace fs = std::filesystem;

TBckForm* BckForm = nullptr;

namespace {

constexpr int kSelectFolder = 65124;
constexpr int kBackupFailed = 65144;
constexpr int kFileNotFound = 65149;
constexpr int kCopiedWithName = 65152;
constexpr int kRestored = 65161;
constexpr int kAlertFileName = 65225;

// Both directions go through UTF-8, so names outside ASCII survive the round trip between widgets
// and std::string.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

TBckForm::TBckForm(QWidget* owner) : QWidget(owner) {
  setObjectName("BckForm");
  // Without this flag a form that has an owner would be drawn inside it as a child instead of as a
  // window.
  setWindowFlag(Qt::Window, true);
  // close() therefore ends in the destructor, which runs once control is back in the event loop;
  // nobody may keep the pointer past that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Backup");
  setFixedSize(440, 190);
  PickFolder = [this](const QString& caption, const QString& start) {
    return QFileDialog::getExistingDirectory(this, caption, start);
  };

  GroupBox1 = new QGroupBox("Select", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(10, 8, 110, 80);
  rbBckup = new QRadioButton("Backup", GroupBox1);
  rbBckup->setObjectName("rbBckup");
  rbBckup->setGeometry(10, 22, 90, 22);
  rbBckup->setChecked(true);
  rbRestore = new QRadioButton("Restore", GroupBox1);
  rbRestore->setObjectName("rbRestore");
  rbRestore->setGeometry(10, 48, 90, 22);

  lbPath = new QLabel(this);
  lbPath->setObjectName("lbPath");
  lbPath->setGeometry(130, 14, 300, 40);
  lbPath->setWordWrap(true);
  Label3 = new QLabel("Backup of the alarms file", this);
  Label3->setObjectName("Label3");
  Label3->setGeometry(10, 98, 300, 18);
  edBckup = new QLineEdit(this);
  edBckup->setObjectName("edBckup");
  edBckup->setToolTip("Valitse pelkkä kansio, ei tiedostoa");
  edBckup->setGeometry(10, 118, 384, 24);
  btPath = new QPushButton("...", this);
  btPath->setObjectName("btPath");
  btPath->setToolTip("Open the wanted directory as *");
  btPath->setGeometry(400, 118, 30, 24);
  Ok1 = new QPushButton("OK", this);
  Ok1->setObjectName("Ok1");
  Ok1->setGeometry(350, 154, 80, 28);
  Ok1->setDefault(true);

  // The radio buttons are wired to clicked, not toggled, so the setChecked above opens no folder
  // picker. A click on the button already checked does run its handler again.
  connect(rbBckup, &QRadioButton::clicked, this, &TBckForm::rbBckupClick);
  connect(rbRestore, &QRadioButton::clicked, this, &TBckForm::rbRestoreClick);
  connect(btPath, &QPushButton::clicked, this, &TBckForm::btPathClick);
  connect(Ok1, &QPushButton::clicked, this, &TBckForm::Ok1Click);

  // The texts win over the designed 440 x 190; the path, which changes with
  // the mode, gets its room when it is shown.
  platform::FitToTexts(this);
  ShowPath(Q(shell::AlertFilePath().string()));
}

// Sets the label and makes room for all its lines. The window only grows: a shorter path later
// leaves the size as it is. With the designed positions (label at y 14, next control at y 98) a
// need of 60 fits the free band, while a need of 100 gives 14 + 100 + 4 - 98 = 20, so the controls
// below and the window's lower edge go down by 20.
void TBckForm::ShowPath(const QString& path) {
  lbPath->setText(path);
  const int need = lbPath->heightForWidth(lbPath->width());
  if (need <= lbPath->height()) return;
  // The wrapped path first takes the free band above the next control below
  // it; only what it needs beyond moves that control, and all below, down.
  const QRect path0 = lbPath->geometry();
  // Starting from the window's height makes its lower edge the limit when no control lies below
  // the label.
  int nextTop = height();
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != lbPath && w->y() >= path0.bottom() && w->x() < path0.right() && path0.x() < w->geometry().right())
      nextTop = std::min(nextTop, w->y());
  constexpr int kAir = 4;
  const int by = std::max(0, path0.y() + need + kAir - nextTop);
  if (by > 0) {
    // Hidden controls move too, so those that restore mode hides are in line when backup mode
    // shows them again.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w != lbPath && w->y() >= nextTop) w->move(w->x(), w->y() + by);
    setFixedHeight(height() + by);
  }
  lbPath->resize(lbPath->width(), need);
  platform::KeepOnScreen(this);
}

TBckForm::~TBckForm() {
  // Clears the global only when it points at this window, so that another form's pointer is left
  // alone.
  if (BckForm == this) BckForm = nullptr;
}

void TBckForm::rbBckupClick() {
  for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(edBckup),
                     static_cast<QWidget*>(btPath)})
    w->show();
  // A backup always copies the alert file, whatever the restore mode proposed.
  ShowPath(Q(shell::AlertFilePath().string()));
  // Choosing backup mode asks for the folder at once; cancelling leaves the mode switched and the
  // edit box as it was.
  btPathClick();
}

void TBckForm::btPathClick() {
  // An empty PickFolder counts as a cancelled choice.
  const QString folder = PickFolder ? PickFolder(Q(astro::ResStr(kSelectFolder)), Q(platform::DataDir))
                                    : QString();
  if (folder.isEmpty()) return;
  edBckup->setText(Q((fs::path(S(folder)) / astro::ResStr(kAlertFileName)).string()));
}

void TBckForm::rbRestoreClick() {
  for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(edBckup),
                     static_cast<QWidget*>(btPath)})
    w->hide();
  platform::IniFile ini(platform::MainSettingsFile());
  const std::string source = shell::ProposeRestoreSource(ini, shell::AlertFilePath());
  std::error_code ec;
  // With the error_code overload a lookup that fails counts as not found instead of throwing.
  if (!source.empty() && fs::exists(source, ec)) ShowPath(Q(source));
}

// Only a completed copy closes the window in backup mode; the other outcomes keep it open so the
// target can be corrected. In restore mode only Failed keeps it open.
void TBckForm::Ok1Click() {
  const fs::path alertFile = shell::AlertFilePath();
  if (rbBckup->isChecked()) {
    const std::string target = S(edBckup->text().trimmed());
    switch (shell::CopyAlertFileTo(alertFile, target)) {
      case shell::AlertBackupStatus::Copied: {
        platform::ShowMessage(astro::ResStr(kAlertFileName) + astro::ResStr(kCopiedWithName) + target);
        platform::IniFile ini(platform::MainSettingsFile());
        // Stored only after a copy that worked, so a failed attempt does not replace the last good
        // target.
        ini.WriteString(shell::kBackupSection, shell::kLastBackupKey, target);
        close();
        return;
      }
      case shell::AlertBackupStatus::NoTarget:
        platform::ShowMessage("Choose the folder of the backup first.");
        return;
      case shell::AlertBackupStatus::TargetIsFolder:
        platform::ShowMessage("The backup needs a file name, not a folder: " + target);
        return;
      case shell::AlertBackupStatus::SameFile:
        platform::ShowMessage("The backup cannot be the alert file itself: " + target);
        return;
      case shell::AlertBackupStatus::SourceMissing:
        platform::ShowMessage(astro::ResStr(kFileNotFound) + alertFile.string());
        return;
      case shell::AlertBackupStatus::Failed:
        platform::ShowMessage(astro::ResStr(kBackupFailed) + ": " + target);
        return;
    }
    // Each case above returns; this stops a status without a case from running on into the
    // restore.
    return;
  }
  // The label's text is used as the path word for word, so shortening or decorating it for display
  // would break the restore.
  const std::string source = S(lbPath->text());
  switch (shell::RestoreAlertFileFrom(source, alertFile)) {
    case shell::AlertRestoreStatus::Restored:
      platform::ShowMessage(astro::ResStr(kRestored));
      break;
    // With nothing to restore from, the window closes without a message.
    case shell::AlertRestoreStatus::NoSource:
      break;
    case shell::AlertRestoreStatus::SourceMissing:
      platform::ShowMessage(astro::ResStr(kFileNotFound) + source);
      break;
    case shell::AlertRestoreStatus::Failed:
      platform::ShowMessage("The alert file was not restored from " + source +
                            "; both files are as they were.");
      return;
  }
  close();
}
