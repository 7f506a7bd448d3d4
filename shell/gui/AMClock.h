#pragma once
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>

#include "AMClockCore.h"

class TAMClock;

// The settings of one hand; changing any of them repaints its clock.
class THand {
 public:
  explicit THand(TAMClock* clock) : clock_(clock) {}
  int BackRadius() const { return backRadius_; }
  void SetBackRadius(int v);
  QColor Color() const { return color_; }
  void SetColor(const QColor& v);
  int Radius() const { return radius_; }
  void SetRadius(int v);
  int Width() const { return width_; }
  void SetWidth(int v);

 private:
  TAMClock* clock_;
  int backRadius_ = 10;
  QColor color_ = Qt::red;
  int radius_ = 90;
  int width_ = 2;
};

// The centre of the hands. Setting it by hand switches the clock's AutoCenter off.
class TCenter {
 public:
  explicit TCenter(TAMClock* clock) : clock_(clock) {}
  int X() const { return x_; }
  int Y() const { return y_; }
  void SetX(int v) { SetCoord(0, v); }
  void SetY(int v) { SetCoord(1, v); }

 private:
  void SetCoord(int index, int value);
  TAMClock* clock_;
  int x_ = 50;
  int y_ = 50;
};

// An analog clock face that also drives the program's time-based work: every
// Interval ms it reads the wall clock and raises OnSecond, OnMinute and OnHour
// (in that order) for the parts that changed, then OnTimer; after a sleep or a
// clock jump the first tick is a new minute, however long the jump. A message
// box that a handler raises opens after the tick, so it never stops the clock.
class TAMClock : public QWidget {
  Q_OBJECT

 public:
  explicit TAMClock(QWidget* parent = nullptr);

  bool AutoCenter() const { return autoCenter_; }
  void SetAutoCenter(bool v);
  TCenter& Center() { return center_; }
  // Background where the face is transparent; invalid means the parent's colour.
  QColor Color() const;
  void SetColor(const QColor& v);
  THand& HoursHand() { return hoursHand_; }
  THand& MinutesHand() { return minutesHand_; }
  THand& SecondsHand() { return secondsHand_; }
  std::uint16_t Interval() const { return interval_; }
  void SetInterval(std::uint16_t v);
  bool Interactive() const { return interactive_; }
  void SetInteractive(bool v) { interactive_ = v; }
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  // An invalid colour stands for "none".
  QColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(const QColor& v);

  // Call after placing and sizing the clock: centres the hands (with AutoCenter)
  // and takes the current time as already reported, so the first events come
  // at the next change.
  void Loaded();

  // One tick of the timer; tests call it directly.
  void ClockTick();
  // Whether ticks are running (Interval not 0 and the control enabled).
  bool TimerActive() const { return timer_.isActive(); }

  // The hands for the last decoded time: hours, minutes, seconds.
  std::array<amclock::HandLine, 3> HandLines() const;
  amclock::TimeOfDay LastTime() const { return time_; }

  // The built-in face: 100 x 100, a white dial on the transparent colour.
  static QImage SampleClock();

 signals:
  void OnSecond(quint16 second);
  void OnMinute(quint16 minute);
  void OnHour(quint16 hour);
  void OnTimer();
  void OnMouseEnter();
  void OnMouseLeave();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  friend class THand;
  friend class TCenter;
  void UpdateTimer();
  void CenterHands();
  void RebuildFace();

  bool autoCenter_ = true;
  TCenter center_{this};
  QColor color_;
  THand hoursHand_{this};
  THand minutesHand_{this};
  THand secondsHand_{this};
  std::uint16_t interval_ = 250;
  bool interactive_ = false;
  QImage picture_;
  QPixmap face_;
  bool transparent_ = true;
  QColor transparentColor_;
  QTimer timer_;
  amclock::TimeOfDay time_;
  amclock::ChangeTracker reported_;
};
