#include "features/statistics/domain/day_bounds.h"

#include <algorithm>

#include "core/calendar.h"

namespace brumelo {

DayBounds::DayBounds(const QDate& first, int days) : first_(first) {
  if (days < 1) return;
  midnights_.reserve(static_cast<std::size_t>(days) + 1);
  for (int i = 0; i <= days; ++i) midnights_.push_back(calendar::startOfDay(first.addDays(i)).toMSecsSinceEpoch());
}

QDateTime DayBounds::start(int index) const { return QDateTime::fromMSecsSinceEpoch(midnights_.at(index)); }

int DayBounds::indexOf(qint64 millis) const {
  if (midnights_.empty() || millis < midnights_.front() || millis >= midnights_.back()) return -1;
  const auto next = std::upper_bound(midnights_.begin(), midnights_.end(), millis);
  return static_cast<int>(next - midnights_.begin()) - 1;
}

}  // namespace brumelo
