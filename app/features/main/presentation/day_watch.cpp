/*
 * Compares the clock's date with the date last seen and reports a difference once. The timer and
 * the application's activation both end in check, which arms the single-shot timer again, so the
 * watch goes on for as long as the object lives.
 */
#include "features/main/presentation/day_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QApplicationStateChangeEvent>
#include <algorithm>

#include "core/calendar.h"

namespace brumelo {

// day_ reads clock_, not the moved-from parameter, which works because clock_ is declared before
// it.
DayWatch::DayWatch(Clock clock, Changed changed, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), changed_(std::move(changed)), day_(clock_().date()) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, &DayWatch::check);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  arm();
}

DayWatch::~DayWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

std::chrono::milliseconds DayWatch::waitFrom(const QDateTime& now) {
  const QDateTime midnight = calendar::startOfDay(now.date().addDays(1));
  // A moment past midnight, so that the clock reads the new day when the timer ends.
  const qint64 toMidnight = std::max<qint64>(now.msecsTo(midnight), 0) + 500;
  // On an ordinary day the wait from 23:58 is 120,500 ms, while from noon it is cut to 600,000 ms.
  return std::chrono::milliseconds(std::min<qint64>(toMidnight, std::chrono::milliseconds(kLongestWait).count()));
}

void DayWatch::arm() { timer_.start(waitFrom(clock_())); }

void DayWatch::check() {
  const QDate today = clock_().date();
  if (today != day_) {
    const QDate previous = day_;
    // Stored before the callback, so a check made from inside it finds no new change.
    day_ = today;
    if (changed_) changed_(previous, today);
  }
  arm();
}

bool DayWatch::eventFilter(QObject* watched, QEvent* event) {
  // The application came to the front again: the machine may have slept past midnight.
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationStateChange &&
      static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive) {
    check();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace brumelo

#include "moc_day_watch.cpp"
