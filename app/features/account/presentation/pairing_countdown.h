#pragma once
// The ticking time left of a pairing code, "mm:ss": teal while 30 seconds or more are left, red
// below. Its accessible name says the time in words. It only shows the time; the wait itself ends by the session's polls. Its timer lives as
// long as the widget.
#include <QColor>
#include <QDateTime>
#include <QLabel>
#include <chrono>
#include <memory>

#include "core/clock.h"
#include "core/ticker.h"

namespace brumelo {

class PairingCountdown : public QLabel {
  Q_OBJECT

 public:
  PairingCountdown(QDateTime expiresAt, Clock clock, std::chrono::milliseconds tick,
                   const TickerFactory& tickers = timerTickers(), QWidget* parent = nullptr);

  // Whole seconds from `now` to `expiresAt`, truncated toward zero, clamped to 0..9999.
  static int secondsLeft(const QDateTime& now, const QDateTime& expiresAt);
  // "04:59": minutes and seconds, each padded to two digits.
  static QString format(int seconds);
  static QColor colorFor(int seconds);
  // The time left as a screen reader says it, in the language of `context`: "남은 시간 4분 59초",
  // "残り時間 4分59秒", "Time left: 4 minutes 59 seconds".
  static QString spokenText(int seconds, const QWidget* context);

  const QColor& color() const { return color_; }

 private:
  void redraw();

  QDateTime expiresAt_;
  Clock clock_;
  std::unique_ptr<Ticker> ticker_;
  QColor color_;
};

}  // namespace brumelo
