#pragma once
// A month's spending day by day beside the same stretch of days of the month before. Plain
// records: the trend panels only read them.
#include <QDateTime>
#include <vector>

namespace brumelo {

struct DailyTrendData {
  QDateTime date;  // the day at local midnight
  qint64 amount = 0;
};

struct MonthlyTrendEntity {
  std::vector<DailyTrendData> currentMonth;  // day 1 up to the last counted day
  std::vector<DailyTrendData> lastMonth;     // as many days (fewer in a shorter month); empty when unread
};

}  // namespace brumelo
