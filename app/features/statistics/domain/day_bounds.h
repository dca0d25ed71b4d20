#pragma once
// Consecutive calendar days as their local midnights in epoch milliseconds, worked out once, so a
// row is placed in its day by comparing numbers rather than by converting each row's time. A day
// is the half-open span from its midnight to the next, however long daylight saving makes it.
#include <QDate>
#include <QDateTime>
#include <vector>

namespace brumelo {

class DayBounds {
 public:
  // `days` days from `first`; none when `days` is below 1.
  DayBounds(const QDate& first, int days);

  int dayCount() const { return static_cast<int>(midnights_.empty() ? 0 : midnights_.size() - 1); }
  QDate date(int index) const { return first_.addDays(index); }
  // The day's first moment as a local date-time, the same instant, kept as Qt::LocalTime, as
  // QDateTime::fromMSecsSinceEpoch of its midnight in the zone the bounds were made in.
  QDateTime start(int index) const;
  // The index of the day holding `millis`, or -1 outside the days.
  int indexOf(qint64 millis) const;

 private:
  QDate first_;
  std::vector<qint64> midnights_;  // dayCount() + 1 bounds
};

}  // namespace brumelo
