#pragma once
// Present when today's allowance is exceeded. Its figures are worked out alongside for screens that
// want to say how to get back on track; a guide is compared by identity, not by these figures.
#include <QtGlobal>
#include <optional>

namespace brumelo {

struct RecoveryGuide {
  qint64 overspentAmount = 0;
  // What may be spent on each day after today; absent on the month's last day or when nothing of
  // the month's living budget is left.
  std::optional<qint64> adjustedDailyAmount;
  // Days of allowance the overspending takes to make up; absent when there is no allowance to
  // measure it by.
  std::optional<qint64> daysToRecover;
};

}  // namespace brumelo
