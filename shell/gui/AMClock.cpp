/*
 * A widget that paints a clock face with three hands and turns a repeating timer into time events.
 * Each timeout runs ClockTick, which reads the local time into time_, asks for a repaint if it
 * moved, and emits the changes that reported_ finds. Painting draws from time_ and does not read
 * the clock itself. The picture, the transparent flag and the transparent colour are combined into
 * face_ by RebuildFace, so a change to one of them shows only after a rebuild. The hands and their
 * centre hold a pointer back to the clock to request repaints.
 */
#include "AMClock.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "Clock.h"
#include "HeldMessages.h"

void THand::SetBackRadius(int v) {
  if (v == backRadius_) return;
  backRadius_ = v;
  clock_->update();
}
void THand::SetColor(const QColor& v) {
  if (v == color_) return;
  color_ = v;
  clock_->update();
}
void THand::SetRadius(int v) {
  if (v == radius_) return;
  radius_ = v;
  clock_->update();
}
void THand::SetWidth(int v) {
  if (v == width_) return;
  width_ = v;
  clock_->update();
}

void TCenter::SetCoord(int index, int value) {
  int& coord = index == 0 ? x_ : y_;
  if (coord != value) coord = value;
  // Cleared even when the value stays the same, so a click exactly on the present centre also ends
  // automatic centring.
  clock_->autoCenter_ = false;
  clock_->update();
}

TAMClock::TAMClock(QWidget* parent) : QWidget(parent) {
  // Qt then no longer clears the widget before painting, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(0, 0, 100, 100);
  // Has to equal the fill colour in SampleClock and be set before RebuildFace, because
  // transparent_ starts true and the mask is made from this colour.
  transparentColor_ = QColor(0x80, 0x80, 0x00);  // 32896
  picture_ = SampleClock();
  RebuildFace();

  secondsHand_.SetBackRadius(10);
  secondsHand_.SetColor(QColor(255, 0, 0));
  secondsHand_.SetRadius(48);
  secondsHand_.SetWidth(1);
  minutesHand_.SetBackRadius(0);
  minutesHand_.SetColor(QColor(0, 0, 0));
  // Taken from the seconds hand, whose radius must therefore be set first. Integer division cuts
  // the result: 48 * 90 / 100 gives 43, and the hour hand's 48 * 70 / 100 gives 33.
  minutesHand_.SetRadius(secondsHand_.Radius() * 90 / 100);
  minutesHand_.SetWidth(2);
  hoursHand_.SetBackRadius(0);
  hoursHand_.SetColor(QColor(0, 0, 0));
  hoursHand_.SetRadius(secondsHand_.Radius() * 70 / 100);
  hoursHand_.SetWidth(2);

  const amclock::LocalReading now = amclock::ReadLocalClock(platform::clock().Now());
  time_ = now.Time;
  reported_.Reset(now);

  // A tick that falls due while the main thread is busy waits; missed ones are not replayed.
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, &TAMClock::ClockTick);
  UpdateTimer();
}

QColor TAMClock::Color() const {
  return color_.isValid() ? color_ : palette().color(QPalette::Window);
}

void TAMClock::SetColor(const QColor& v) {
  color_ = v;
  update();
}

// Works as a one-time request: CenterHands clears the flag again through TCenter, so AutoCenter()
// reads false afterwards and a later resize leaves the hands where they are.
void TAMClock::SetAutoCenter(bool v) {
  if (v != autoCenter_) {
    autoCenter_ = v;
    if (autoCenter_) CenterHands();
  }
  update();
}

void TAMClock::SetInterval(std::uint16_t v) {
  if (v != interval_) {
    interval_ = v;
    UpdateTimer();
  }
  update();
}

void TAMClock::SetPicture(const QImage& v) {
  picture_ = v;
  // Comes before centring, which halves the widget's new size. A null picture keeps the old size
  // and leaves the face empty.
  if (!picture_.isNull()) resize(picture_.width(), picture_.height());
  RebuildFace();
  if (autoCenter_) CenterHands();
  update();
}

void TAMClock::SetTransparent(bool v) {
  // Without a picture the request is dropped, as there is no corner pixel to read. Otherwise the
  // bottom left pixel, (0, 99) in a picture 100 high, replaces any transparent colour set before.
  if (v != transparent_ && !picture_.isNull()) {
    transparent_ = v;
    if (transparent_) transparentColor_ = picture_.pixelColor(0, picture_.height() - 1);
    RebuildFace();
  }
  update();
}

void TAMClock::SetTransparentColor(const QColor& v) {
  if (v != transparentColor_) {
    transparentColor_ = v;
    // A valid colour also switches transparency on. An invalid one leaves the flag alone, but
    // RebuildFace then makes no mask.
    if (transparentColor_.isValid()) transparent_ = true;
    RebuildFace();
  }
  update();
}

void TAMClock::Loaded() {
  if (autoCenter_) CenterHands();
  const amclock::LocalReading now = amclock::ReadLocalClock(platform::clock().Now());
  time_ = now.Time;
  reported_.Reset(now);
  update();
}

void TAMClock::ClockTick() {
  // Boxes that the handlers raise come once the tick is over: a box shown
  // inside it would stop the clock, as the timer does not tick again until
  // this returns.
  platform::HeldMessages hold;
  // The hands move by whole seconds: a tick within the same second has nothing new to show.
  const amclock::LocalReading now = amclock::ReadLocalClock(platform::clock().Now());
  if (now.Time != time_) {
    time_ = now.Time;
    update();
  }
  // Asked even when the time of day is equal: a jump of exactly 24 hours leaves time_ as it was,
  // yet the new date still reports the minute and the hour.
  const amclock::Changes c = reported_.Update(now);
  if (c.Second) emit OnSecond(time_.Second);
  if (c.Minute) emit OnMinute(time_.Minute);
  if (c.Hour) emit OnHour(time_.Hour);
  emit OnTimer();
}

std::array<amclock::HandLine, 3> TAMClock::HandLines() const {
  auto line = [this](const THand& h, double angle) {
    return amclock::HandGeometry(angle, center_.X(), center_.Y(), h.BackRadius(), h.Radius());
  };
  return {line(hoursHand_, amclock::HoursAngle(time_.Hour, time_.Minute)),
          line(minutesHand_, amclock::MinutesAngle(time_.Minute)),
          line(secondsHand_, amclock::SecondsAngle(time_.Second))};
}

QImage TAMClock::SampleClock() {
  QImage img(100, 100, QImage::Format_RGB32);
  img.fill(QColor(0x80, 0x80, 0x00));
  // No antialiasing: every pixel outside the dial must be exactly the transparent colour.
  QPainter p(&img);
  p.setPen(QPen(QColor(64, 64, 64), 2));
  p.setBrush(Qt::white);
  p.drawEllipse(QPoint(50, 50), 48, 48);
  p.setPen(QPen(Qt::black, 2));
  for (int i = 0; i < 12; ++i) {
    const double a = i * std::numbers::pi / 6;
    // Quarter hours get longer marks, 38 to 45 from the centre instead of 42 to 45. For i = 3 the
    // line runs from (88, 50) to (95, 50).
    const int inner = i % 3 == 0 ? 38 : 42;
    p.drawLine(QPointF(50 + inner * std::sin(a), 50 - inner * std::cos(a)),
               QPointF(50 + 45 * std::sin(a), 50 - 45 * std::cos(a)));
  }
  return img;
}

void TAMClock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor bg = Color();
  p.fillRect(rect(), bg);
  if (!face_.isNull()) p.drawPixmap(0, 0, face_);
  const auto lines = HandLines();
  // Same order as HandLines, since the index pairs each colour and width with its end points. The
  // seconds hand is drawn last and lies on top.
  const THand* hands[3] = {&hoursHand_, &minutesHand_, &secondsHand_};
  for (int i = 0; i < 3; ++i) {
    p.setPen(QPen(hands[i]->Color(), hands[i]->Width()));
    p.drawLine(center_.X(), center_.Y(), lines[i].TailX, lines[i].TailY);
    p.drawLine(center_.X(), center_.Y(), lines[i].TipX, lines[i].TipY);
  }
}

void TAMClock::changeEvent(QEvent* e) {
  // Disabling the widget stops its time events too. After enabling, the first tick compares with
  // the reading kept from before and reports what changed meanwhile.
  if (e->type() == QEvent::EnabledChange) {
    UpdateTimer();
    update();
  }
  QWidget::changeEvent(e);
}

void TAMClock::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && interactive_) {
    const QPoint pos = e->position().toPoint();
    center_.SetX(pos.x());
    center_.SetY(pos.y());
  }
  QWidget::mousePressEvent(e);
}

void TAMClock::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  emit OnMouseEnter();
}

void TAMClock::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  emit OnMouseLeave();
}

void TAMClock::UpdateTimer() {
  // A zero interval means off here, whereas a QTimer started with 0 would fire whenever the event
  // loop is idle. Starting a running timer restarts it with the new interval.
  if (interval_ != 0 && isEnabled()) {
    timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

// Through TCenter, as the clock always did: centring switches AutoCenter off.
void TAMClock::CenterHands() {
  center_.SetX(width() / 2);
  center_.SetY(height() / 2);
}

void TAMClock::RebuildFace() {
  if (picture_.isNull()) {
    face_ = QPixmap();
    return;
  }
  face_ = QPixmap::fromImage(picture_);
  if (transparent_ && transparentColor_.isValid()) {
    // RGB32 gives the pixels full alpha, as rgb() does, so that equal colours compare equal. The
    // match is exact: a pixel one shade off does not count as transparent.
    face_.setMask(QBitmap::fromImage(
        picture_.convertToFormat(QImage::Format_RGB32)
            .createMaskFromColor(transparentColor_.rgb(), Qt::MaskInColor)));
  }
}
