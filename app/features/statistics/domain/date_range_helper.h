#pragma once
// The date ranges of the statistics periods, reckoned from a clock, and the day count and Korean
// caption of a range.
#include <QString>
#include <optional>

#include "core/clock.h"
#include "features/statistics/domain/date_range.h"
#include "features/statistics/domain/period_filter.h"

namespace brumelo {

class DateRangeHelper {
 public:
  explicit DateRangeHelper(Clock clock);

  // Throws std::invalid_argument for `custom` without a range.
  DateRange getRange(statistics::PeriodFilter filter, const std::optional<DateRange>& customRange = std::nullopt) const;

  // The calendar dates from the start's to the end's, both counted; 0 when the range ends before
  // it starts. Counting dates keeps a week across a daylight-saving change at 7.
  static qint64 getDaysInRange(const DateRange& range);
  static QString formatRange(const DateRange& range);

 private:
  Clock clock_;
};

}  // namespace brumelo
