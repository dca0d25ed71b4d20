#pragma once
// One day's spending in a daily trend; the day is its local midnight.
#include <QDateTime>

namespace brumelo {

struct DailyAmount {
  QDateTime date;
  qint64 amount = 0;
};

}  // namespace brumelo
