#pragma once
// The date range that the expense table reads for a period, reckoned from the current local time.
// The repository works in whole days, so the times of day here narrow nothing further.
#include <QDateTime>
#include <optional>

#include "core/calendar.h"
#include "features/expense/presentation/expense_filter_options.h"

namespace brumelo {

// `customStart` and `customEnd` count only for `custom`; a missing one falls back to this month's
// first day or last second.
calendar::ClosedRange expenseTablePeriodRange(PeriodFilter filter, const QDateTime& now,
                                              const std::optional<QDateTime>& customStart = std::nullopt,
                                              const std::optional<QDateTime>& customEnd = std::nullopt);

}  // namespace brumelo
