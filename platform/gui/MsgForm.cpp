/*
 * Shows a short notice in one reusable window that sizes itself to the text, centres on the screen
 * and hides again by a single-shot timer. ShowMsg creates the window on first use; a further call
 * replaces the text and restarts the countdown.
 */
#include "MsgForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

TMsgForm* MsgForm = nullptr;
int TMsgForm::HintHidePause = 2500;

namespace {
constexpr int kBorder = 15;
}

TMsgForm::TMsgForm(QWidget* parent) : QDialog(parent) {
  setObjectName("MsgForm");
  setWindowTitle("Message");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  resize(295, 124);
  setMinimumSize(120, 100);

  panMessage = new QFrame(this);
  panMessage->setObjectName("panMessage");
  panMessage->setFrameShape(QFrame::NoFrame);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panMessage);

  lbMes = new QLabel(panMessage);
  lbMes->setObjectName("lbMes");
  lbMes->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto* inner = new QVBoxLayout(panMessage);
  inner->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  inner->addWidget(lbMes);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &TMsgForm::CloseForm);
}

void TMsgForm::ShowText(const QString& Text) {
  QString shown = Text;
  shown.replace("\r\n", "\n");
  lbMes->setText(shown);

  // Lines end at carriage returns; the window fits the widest of them.
  QFontMetrics fm(lbMes->font());
  int lines = 1, widest = 0;
  QString rest = Text;
  // A "\r" ends a line and a "\n" right after it is skipped, so "ab\r\nc" counts two lines, with
  // "c" left for the measurement after the loop.
  for (qsizetype p; (p = rest.indexOf('\r')) >= 0;) {
    ++lines;
    widest = std::max(widest, fm.size(0, rest.left(p)).width());
    rest = rest.mid(p + 1);
    if (rest.startsWith('\n')) rest = rest.mid(1);
  }
  // The size the label draws the text in, which rounds its advance up.
  widest = std::max(widest, fm.size(0, rest).width());
  int height = fm.height() * lines;
  resize(std::max(widest + 2 * kBorder, minimumWidth()), std::max(height + 2 * kBorder, minimumHeight()));
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());

  show();
  raise();
  // Lets the window be drawn now, even when the caller works on without returning to the event
  // loop.
  QApplication::processEvents();
  // Ends the countdown of the previous text, which could otherwise hide this one when the pause is
  // 0.
  Timer1->stop();
  if (HintHidePause > 0) {
    Timer1->setInterval(HintHidePause);
    Timer1->start();
  } else {
    Timer1->setInterval(0);
  }
}

void TMsgForm::CloseForm() {
  Timer1->stop();
  // Hidden, not destroyed: the next ShowMsg uses the same window.
  hide();
}

void ShowMsg(const QString& Text) {
  if (!MsgForm) MsgForm = new TMsgForm();
  MsgForm->ShowText(Text);
}
