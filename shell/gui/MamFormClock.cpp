// The main window's showing, the clock and the per-minute alert pass, the
// memo and the alarm list, and the Moon below the clock.
#include <QAbstractTextDocumentLayout>
#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QUrl>
#include <filesystem>

#include "AlarmList.h"
#include "Alarm.h"
#include "AlertFile.h"
#include "AlmForm.h"
#include "CalForm.h"
#include "DesktopOpen.h"
#include "EggForm.h"
#include "Edi3Form.h"
#include "Form3.h"
#include "HeldMessages.h"
#include "MainForm.h"
#include "MamForm.h"
#include "MessForm.h"
#include "Notifier.h"
#include "PlanetAlert.h"
#include "PolavenSettings.h"
#include "ResStrings.h"
#include "ShellActions.h"
#include "ScreenPlace.h"
#include "SingleWindow.h"
#include "SunMoon.h"
#include "TextFile.h"
#include "TimeForm.h"
#include "UniForm.h"

namespace fs = std::filesystem;

namespace {

// Qt's date as the calendar date the alert lists take. The casts are needed because QDate returns
// signed numbers while month and day are built from unsigned ones. An invalid QDate gives zeros,
// so the result's ok() is false.
std::chrono::year_month_day ToYmd(const QDate& d) {
  return std::chrono::year{d.year()} / std::chrono::month{static_cast<unsigned>(d.month())} /
         std::chrono::day{static_cast<unsigned>(d.day())};
}

// No newline follows the last line, so the memo gets no empty row at its end; an empty list gives
// an empty text.
QString JoinLines(const std::vector<std::string>& lines) {
  QStringList l;
  for (const auto& s : lines) l << QString::fromStdString(s);
  return l.join('\n');
}

}  // namespace

// The date comes from the same LocalNow() that the alert pass uses, so the date box and the alerts
// follow one clock.
QDate TMamForm::LocalDate() {
  shell::LocalDateTime now = shell::LocalNow();
  return QDate(now.year, now.month, now.day);
}

// Restoring a minimised window is a spontaneous event, and a showing caused by the stay-on-top
// change has inStayOnTopChange_ set. Neither may run the start-up work a second time.
void TMamForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous() && !inStayOnTopChange_) {
    // The window reaches the screen only after this; its boxes wait for it.
    platform::HeldMessages hold;
    FormShow();
  }
}

// The order counts: the alert file is checked before AmCounter first reads it, and the Alma window
// is made before the planet alerts need it.
void TMamForm::FormShow() {
  nav::OneObserverMessage oneMessage;  // the Alma run and the planet alerts read one observer
  shell::CheckAlertFileResult check = shell::CheckAlertFile(shell::AlertFilePath());
  if (!check.message.empty()) platform::ShowMessage(check.message);
  AlertsEnabled = true;
  // The text "lbFile" itself stands for no file chosen. "Calendar" gives the upcoming alerts only
  // if the saved height is large enough: with addedHeight_ 0, a height of 231 does and 230 does
  // not. Any other case reads lbFile as a path, and a file that cannot be read leaves the memo as
  // it was.
  if (lbFile != "lbFile") {
    if (lbFile == "Calendar" && SavedHeight > 230 + addedHeight_) {
      FillUpcomingMemo();
    } else {
      std::vector<std::string> lines;
      if (platform::ReadTextLines(lbFile.toStdString(), lines)) {
        MemoT->setLineWrapMode(QPlainTextEdit::WidgetWidth);  // a text of the user's own
        MemoT->setPlainText(JoinLines(lines));
      }
    }
  }
  // Called directly, so that the clock, the date and alerts already due need not wait for the next
  // minute.
  AmCounter();
  // Made even if it is not shown, since RunPlanetAlerts uses AlmForm without testing it for null.
  EnsureAlmForm();
  UpdateMoonImage();
  if (Edi3Form) Edi3Form->edMarks->setText(QString::number(MemoLineWidth));
  RollForwardYearlyAlerts();
  if (PlanetAlerts) RunPlanetAlerts("KUU");
}

void TMamForm::RunPlanetAlerts(const char* Moon) {
  AlmForm->PlanetAlerts(Moon);
}

// Errors about single lines are appended to the memo of Form3, after what it already holds, while
// the one general message gets a box. One call can give both.
void TMamForm::RollForwardYearlyAlerts() {
  shell::RollForwardResult r =
      shell::RollForwardYearlyAlerts(shell::AlertFilePath(), shell::SerialOf(shell::LocalNow()));
  if (!r.errorLines.empty()) {
    TForm3* result = EnsureForm3(this);
    for (const auto& e : r.errorLines) result->Memo1->appendPlainText(QString::fromStdString(e));
    result->show();
  }
  if (!r.message.empty()) platform::ShowMessage(r.message);
}

// The shell function decides what is due and returns it as a list of actions; PerformAlertActions
// carries them out. alertState_ goes into every pass and must live on between them, because it
// carries what one pass leaves for the next, such as lastError.
void TMamForm::AmCounter() {
  ShowClockHHMM();
  {
    QSignalBlocker quiet(DateTimePicker1);  // the day list opens only on the user's change
    // Each pass sets the box back to today, also when the user had picked another day.
    DateTimePicker1->setDate(LocalDate());
  }
  shell::AlertPassResult r = shell::AmCounter(shell::AlertFilePath(), shell::LocalNow(), alertState_);
  // An empty text means no new weekday, and the label keeps the one it has.
  if (!r.weekdayText.empty()) lbWeekday->setText(QString::fromStdString(r.weekdayText));
  lbWeekday->adjustSize();
  lbError = QString::fromStdString(alertState_.lastError);
  PerformAlertActions(r.actions);
}

// Carries out the actions strictly in the order of the list. What text and text2 mean depends on
// the kind. Actions for the message window are dropped while MessForm is null.
void TMamForm::PerformAlertActions(const std::vector<shell::AlertAction>& actions) {
  using K = shell::AlertAction::Kind;
  const auto tell = [this](const std::string& why) { ShowAlertMessage(QString::fromStdString(why)); };
  for (const shell::AlertAction& a : actions) {
    QString text = QString::fromStdString(a.text);
    QString text2 = QString::fromStdString(a.text2);
    switch (a.kind) {
      case K::HideEmail:
        if (MessForm) MessForm->btEmail->hide();
        break;
      case K::SetSound:
        lbSound = text;
        lbMax = text2;
        break;
      // The whole text is the program's path and the argument list is empty, so a space in the
      // path splits nothing and no arguments can be given. What does not start as a program is
      // opened as a document instead.
      case K::RunProgram:
        // Started directly, never through a shell.
        if (!QProcess::startDetached(text, {})) platform::OpenFileOrTell(a.text, OpenDocument, tell);
        break;
      case K::OpenDocument:
        platform::OpenFileOrTell(a.text, OpenDocument, tell);
        break;
      case K::ShowMessage:
        ShowAlertMessage(text);
        break;
      // SyncClock returns its result here, so the actions after this one wait for it. The sound
      // starts only after a successful sync; a failure shows its reason instead.
      case K::TimeSync: {
        shell::SyncResult sync = TTimeForm::Instance(this)->SyncClock();
        if (sync.ok()) {
          ShowAlertMessage(QString::fromStdString(astro::ResStr(65130)));
          if (MessForm) StartAlarmThread(text, text2, MessForm->VisibleFlag());
        } else {
          ShowAlertMessage(QString::fromStdString(sync.text));
        }
        break;
      }
      case K::OfferEmail:
        if (MessForm) {
          MessForm->lbEmail->setText(text);
          MessForm->btEmail->show();
        }
        break;
      case K::StartSound:
        if (MessForm) StartAlarmThread(text, text2, MessForm->VisibleFlag());
        break;
      case K::Beep:
        platform::Beep();
        break;
      case K::ReportError:
        platform::ShowMessage(a.text);
        break;
      // From here on AMClock1Minute skips AmCounter, until FormShow sets the flag again. The rest
      // of this list is still carried out.
      case K::AlertsOff:
        AlertsEnabled = false;
        break;
    }
  }
}

// With addedHeight_ 0, a window 250 high is collapsed and 250 is kept in ExpandedHeight; one 249
// high is expanded to the kept height with an empty memo.
void TMamForm::ToggleExpanded() {
  if (height() >= 250 + addedHeight_) {
    ExpandedHeight = height();
    resize(width(), shell::CompactMainHeight(screen_));
    // Takes back the widening that FillUpcomingMemo may have done for long lines.
    SetWidth(designedWidth_);
  } else {
    MemoT->clear();
    resize(width(), ExpandedHeight);
  }
}

// Toggles first and fills afterwards, so a call on an expanded window only collapses it. Without
// an alert file the list is built from no lines.
void TMamForm::FillUpcomingMemo() {
  int today = shell::SerialOf(shell::LocalNow());
  ToggleExpanded();
  if (height() <= 224 + addedHeight_) return;  // it was collapsed
  const Qt::ScrollBarPolicy bars = CalendarScrollSetting ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  MemoT->setHorizontalScrollBarPolicy(bars);
  std::vector<std::string> lines;
  if (fs::exists(shell::AlertFilePath())) shell::ReadAlertLines(shell::AlertFilePath(), lines);
  // UniForm gets the whole alert file, not just the upcoming part.
  if (UniForm) UniForm->Memo1->setPlainText(JoinLines(lines));
  // Each line whole on a line of its own: the window widens for the widest.
  const std::vector<std::string> upcoming = shell::UpcomingMemoLines(lines, today, MemoLineWidth, MemoLineCount);
  // FormShow may have left the memo wrapping. Without wrapping each line is one row high, which
  // the height reckoning below relies on.
  MemoT->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The text must be set before the measuring, because the first block's height serves as the
  // height of every line.
  MemoT->setPlainText(JoinLines(upcoming));
  // More lines than the memo shows: a scroll bar reaches the rest, whatever the setting.
  const qreal lineHeight = MemoT->document()->documentLayout()->blockBoundingRect(MemoT->document()->begin()).height();
  // Ten lines of 16 pixels with a margin of 4 need 10 * 16 + 2 * 4 = 168 pixels, so a viewport 160
  // high hides some of them.
  const bool hidesLines =
      upcoming.size() * lineHeight + 2 * MemoT->document()->documentMargin() > MemoT->viewport()->height();
  MemoT->setVerticalScrollBarPolicy(CalendarScrollSetting || hidesLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  int widest = 0;
  for (const std::string& l : upcoming)
    widest = std::max(widest, MemoT->fontMetrics().horizontalAdvance(QString::fromStdString(l)));
  // The text's margin each side, the frame, the cursor and a scroll bar where one can show.
  int memoWidth = widest + 2 * qCeil(MemoT->document()->documentMargin()) + 2 * MemoT->frameWidth() + 1;
  if (MemoT->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) memoWidth += MemoT->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MemoT);
  // The difference of the two widths is what the window has around the memo. A memo that needs 311
  // in a window of 240 whose memo is 220 gives 311 + 20 = 331. The designed width is the lower
  // limit.
  SetWidth(std::max(designedWidth_, memoWidth + (width() - MemoT->width())));
}

// With x 1000 and width 200 the right edge is 1200; a new width of 260 moves x to 940. An
// unchanged width returns early and leaves the window where it is.
void TMamForm::SetWidth(int w) {
  if (w == width()) return;
  // The window stands at the screen's right edge: it grows to the left.
  const int right = x() + width();
  resize(w, height());
  move(right - w, y());
  platform::KeepOnScreen(this);
}

void TMamForm::DateTimePicker1Change() {
  DayListMode = true;
  // An open list is closed so that ListDayAlerts starts it afresh. If the window refuses to close,
  // the change stops here.
  if (CalForm && CalForm->isVisible()) CalForm->close();
  if (CalForm && CalForm->isVisible()) return;
  QDate d = DateTimePicker1->date();
  shell::AlertToday day;
  // Only the date matters, so the time is given as 0:00. If no day can be made of it, the weekday
  // label stays as it is.
  if (shell::MakeAlertToday({d.year(), d.month(), d.day(), 0, 0}, day)) {
    lbWeekday->setText(QString::fromStdString(day.weekdayText));
    lbWeekday->adjustSize();
  }
  ListDayAlerts(d);
}

// The memo is cleared only when the window was hidden, so further days are added below those
// already listed. Outside day mode the header is asked for only when the list has no first line
// yet.
void TMamForm::ListDayAlerts(const QDate& d) {
  if (!CalForm || !fs::exists(shell::AlertFilePath())) return;
  if (!CalForm->isVisible()) {
    platform::ShowInFront(CalForm);
    CalForm->Memo1->clear();
  }
  std::vector<std::string> memo = CalForm->Lines();
  bool header = DayListMode || memo.empty() || memo[0].empty();
  std::vector<std::string> lines;
  shell::ReadAlertLines(shell::AlertFilePath(), lines);
  CalForm->AddLines(shell::ListDayAlerts(lines, ToYmd(d), shell::DateOf(shell::LocalNow()), header));
}

// The mode is reset before anything else, so a later ListDayAlerts no longer asks for a header
// with each day.
void TMamForm::lbWeekdayClick() {
  DayListMode = false;
  if (!CalForm) return;
  switch (shell::DecideWeekLabelClick(CalForm->isVisible(), CalForm->Lines(), lbWeekday->text().toStdString())) {
    case shell::WeekLabelClick::Close:
      CalForm->close();
      return;
    case shell::WeekLabelClick::Ignore:
      return;
    case shell::WeekLabelClick::BuildWeek:
      break;
  }
  std::vector<std::string> lines;
  if (fs::exists(shell::AlertFilePath())) shell::ReadAlertLines(shell::AlertFilePath(), lines);
  // AddLines adds to what the memo holds, so the old list must go first.
  CalForm->Memo1->clear();
  platform::ShowInFront(CalForm);
  CalForm->AddLines(
      shell::ListWeekAlerts(lines, ToYmd(DateTimePicker1->date()), shell::DateOf(shell::LocalNow())));
}

// With addedHeight_ 0, a window up to 230 high is opened and filled. A taller one is made low, and
// its height is kept for ToggleExpanded to restore.
void TMamForm::Calendar1Click() {
  if (height() <= 230 + addedHeight_) {
    FillUpcomingMemo();
  } else {
    ExpandedHeight = height();
    resize(width(), screen_.large() ? 230 : 205);
  }
}

void TMamForm::AMClock1Minute(int Minute) {
  if (AlertsEnabled) AmCounter();
  // An open Alma turns to the new day with the clock.
  if (AlmForm && AlmForm->isVisible()) AlmForm->RunAlmaOnce();
  // The Moon is drawn anew at minutes 0, 10, 20 and so on up to 50.
  if (Minute % 10 == 0) UpdateMoonImage();
}

void TMamForm::AMClock1Second(int Second) {
  (void)Second;
  if (EggForm) EggForm->Tick();
}

void TMamForm::ShowAlertMessage(const QString& Text) { ShowInMessageWindow(Text); }

// Time, date and Moon.

void TMamForm::ShowClockHHMM() { edUtc->setText(QString::fromStdString(shell::ClockHHMMNow(lbDigital == "1"))); }

void TMamForm::DateTimePicker1DropDown() {
  Calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
  // The month with its week column must fit whole.
  QWidget* popup = Calendar->window();
  // Until the calendar has a window of its own, window() gives the main window, which must not be
  // resized. expandedTo only ever enlarges the popup.
  if (popup != this) popup->resize(popup->size().expandedTo(popup->minimumSizeHint()));
}

shell::MoonObserver TMamForm::MoonObserver() const {
  const nav::ObserverPosition p = nav::CurrentObserver();
  shell::MoonObserver o;
  o.latitude = p.Latitude;
  o.longitude = p.Longitude;
  o.height = p.Height;
  o.pressure = p.Pressure;
  o.temperature = p.Temperature;
  return o;
}

// The sink must stand while the position is worked out, since it catches the lit percent and
// elongation that UpdateMoonImage draws from. It goes when this method returns.
void TMamForm::UpdateMoonPosition() {
  TMainMoonSink sink(*this);
  const bool degrees = lbMoonAz == "1";
  shell::MoonDisplay d = shell::UpdateMoonPosition(shell::UtcNow(), MoonObserver(), degrees);
  // Said once, not at every ten minutes while the same input stays.
  static std::string shownError;
  if (!d.error.empty() && d.error != shownError) platform::ShowMessage(d.error);
  // Stored also when empty, so an error that went away and comes back is told again.
  shownError = d.error;
  ShowMoonTexts(QString::fromStdString(d.heightText), QString::fromStdString(d.directionText));
}

void TMamForm::ShowMoonTexts(const QString& height, const QString& direction) {
  lbHc->setText(height);
  lbHc->adjustSize();
  lbAz->setText(direction);
  lbAz->adjustSize();
}

// The position comes first, because it renews lblPros and lbFas, which the drawing reads.
void TMamForm::UpdateMoonImage() {
  UpdateMoonPosition();
  const int w = Image1->width(), h = Image1->height();
  const QColor back = Panel1->palette().color(Panel1->backgroundRole());
  // The mask drops the alpha byte, so 0xFFD4D0C8 becomes 0xD4D0C8; the copying loop below puts
  // full alpha back.
  astro::TPixelCanvas canvas(w, h, back.rgb() & 0xFFFFFF);
  astro::DrawMoonPhase(lblPros.toStdString(), lbFas.toStdString(), w, h, canvas);
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | canvas.At(x, y));
  Image1->setPixmap(QPixmap::fromImage(image));
}

// Installs itself and keeps the sink it replaces, which the destructor puts back. Sinks must
// therefore end in the reverse order of their making, as local objects do.
TMainMoonSink::TMainMoonSink(TMamForm& form) : form_(form), previous_(astro::SetResultSink(this)) {}

TMainMoonSink::~TMainMoonSink() { astro::SetResultSink(previous_); }

// Kept for the main window and not passed on to the previous sink.
void TMainMoonSink::ShowMainMoon(const std::string& LitPercent, const std::string& Elongation) {
  form_.lblPros = QString::fromStdString(LitPercent);
  form_.lbFas = QString::fromStdString(Elongation);
}

// Results not meant for the main window go on to the sink that was there before, or are dropped if
// there was none. The methods below do the same.
void TMainMoonSink::AddRow(const std::string& Label, const std::string& Value) {
  if (previous_) previous_->AddRow(Label, Value);
}

void TMainMoonSink::ShowMoonPhase(const std::string& LitPercent, const std::string& Elongation) {
  if (previous_) previous_->ShowMoonPhase(LitPercent, Elongation);
}

void TMainMoonSink::ShowMagnitude(const std::string& Text) {
  if (previous_) previous_->ShowMagnitude(Text);
}

void TMainMoonSink::HideMagnitude() {
  if (previous_) previous_->HideMagnitude();
}

void TMainMoonSink::ShowRiseNote(const std::string& Text) {
  if (previous_) previous_->ShowRiseNote(Text);
}
