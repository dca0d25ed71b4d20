#pragma once
// Today's remaining budget as the evening alarm tells it: the month's budget less its fixed
// expenses and what was spent before today, spread over the days left, less today's spending.
#include <QDateTime>
#include <optional>

namespace brumelo {

class DatabaseHelper;

// The allowance of each day left (today included, halves away from zero) less `todaySpent`;
// minus `todaySpent` alone when no allowance is left.
qint64 calculateRemainingBudgetFromValues(qint64 monthlyBudget, qint64 monthSpent, const QDateTime& now,
                                          qint64 todaySpent, qint64 fixedTotal);

// Reads the newest budget, today's and the month's spending (fixed expenses and those excluded
// from the budget left out) and the month's fixed expenses (skipped months left out), logs the
// figures and answers the remaining budget. No budget, or any error (logged), answers nothing.
std::optional<qint64> calculateRemainingBudget(DatabaseHelper& helper, const QDateTime& now);

}  // namespace brumelo
