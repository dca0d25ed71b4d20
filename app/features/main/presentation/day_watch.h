#pragma once
// Tells when the local date has changed while the program runs. One timer is armed to the next
// local midnight by the clock (at most kLongestWait ahead, so a clock or time zone changed
// meanwhile is noticed too), and the date is looked at again whenever the application becomes
// active (after a sleep, or a change made in the system's settings). A look that finds the same
// date does nothing but arm the timer again; the clock set back a day is a change of day as well.
#include <QDate>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "core/clock.h"

namespace brumelo {

class DayWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::minutes kLongestWait{10};
  using Changed = std::function<void(const QDate& previous, const QDate& today)>;

  DayWatch(Clock clock, Changed changed, QObject* parent = nullptr);
  ~DayWatch() override;

  // The date last seen.
  QDate day() const { return day_; }
  // Looks at the clock's date now: tells a change, then arms the timer again.
  void check();
  // How long the timer waits from `now`: to the next local midnight, at most kLongestWait.
  static std::chrono::milliseconds waitFrom(const QDateTime& now);
  const QTimer& timer() const { return timer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void arm();

  Clock clock_;
  Changed changed_;
  QDate day_;
  QTimer timer_;
};

}  // namespace brumelo
