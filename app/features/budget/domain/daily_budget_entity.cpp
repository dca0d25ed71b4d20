/*
 * Derives the pace of the month from the figures stored in a daily budget. The length of the month
 * gives the even daily share, the share gives the real-time ratio, and the ratio gives the budget
 * level. Nothing is cached, so changing a field changes the results of the next call. Equality and
 * hashing cover the stored fields only.
 */
#include "features/budget/domain/daily_budget_entity.h"

#include <QHashFunctions>
#include <cmath>

#include "core/record_value.h"
#include "core/saturating_add.h"

namespace brumelo {

QString budgetLevelText(BudgetLevel level) {
  switch (level) {
    case BudgetLevel::danger:
      return QStringLiteral("BudgetLevel.danger");
    case BudgetLevel::caution:
      return QStringLiteral("BudgetLevel.caution");
    case BudgetLevel::moderate:
      return QStringLiteral("BudgetLevel.moderate");
    case BudgetLevel::comfortable:
      return QStringLiteral("BudgetLevel.comfortable");
  }
  // Reached only by a value outside the enum, which reads as the tightest level.
  return QStringLiteral("BudgetLevel.danger");
}

BudgetLevel budgetLevelForRatio(double ratio) {
  // The limits must be tested from the highest down: with 0.5 first, a ratio of 1.6 would read as
  // caution. NaN fails all three comparisons and ends as danger.
  if (ratio >= 1.5) return BudgetLevel::comfortable;
  if (ratio >= 1.0) return BudgetLevel::moderate;
  if (ratio >= 0.5) return BudgetLevel::caution;
  return BudgetLevel::danger;
}

double DailyBudgetEntity::usageRate() const {
  return dailyLimit > 0 ? static_cast<double>(spentToday) / static_cast<double>(dailyLimit) : 1.0;
}

// remainingDays counts today, hence the -1: on the 10th with 22 days remaining, 22 + 10 - 1 = 31.
qint64 DailyBudgetEntity::daysInMonth() const { return remainingDays + date.toLocalTime().date().day() - 1; }

qint64 DailyBudgetEntity::originalDailyBudget() const {
  const qint64 days = daysInMonth();
  // A default-built entity has an invalid date, whose day is 0, so its day count is -1.
  if (days <= 0) return 0;
  const qint64 living = availableLivingExpense < 1 ? monthlyBudget : availableLivingExpense;
  return roundedAmount(static_cast<double>(living) / static_cast<double>(days));
}

double DailyBudgetEntity::realTimeBudgetRatio() const {
  const qint64 share = originalDailyBudget();
  // Guards the division below. The 0.0 returned here reads as danger.
  if (share < 1) return 0.0;
  // With a share of 10000, having 165000 left for 11 days gives 15000 a day and a ratio of 1.5,
  // which is comfortable. An overspent month gives a negative ratio, which is danger.
  const double perDay =
      remainingDays < 1 ? 0.0 : static_cast<double>(remainingMonthlyBudget) / static_cast<double>(remainingDays);
  return perDay / static_cast<double>(share);
}

QString DailyBudgetEntity::toString() const {
  using record::text;
  return QStringLiteral("DailyBudgetEntity(date: ") + text(date) + QStringLiteral(", dailyLimit: ") + text(dailyLimit) +
         QStringLiteral(", spentToday: ") + text(spentToday) + QStringLiteral(", remainingBudget: ") +
         text(remainingBudget) + QStringLiteral(", savedAmount: ") + text(savedAmount) +
         QStringLiteral(", remainingMonthlyBudget: ") + text(remainingMonthlyBudget) +
         QStringLiteral(", remainingDays: ") + text(remainingDays) + QStringLiteral(", monthlyBudget: ") +
         text(monthlyBudget) + QStringLiteral(", monthlySpent: ") + text(monthlySpent) +
         QStringLiteral(", fixedExpenseTotal: ") + text(fixedExpenseTotal) + QStringLiteral(", totalFixedExpense: ") +
         text(totalFixedExpense) + QStringLiteral(", availableLivingExpense: ") + text(availableLivingExpense) +
         QStringLiteral(")");
}

// A field added to the struct must be added here by hand. It may enter qHash only if it is
// compared here, since equal entities must have equal hashes.
bool DailyBudgetEntity::operator==(const DailyBudgetEntity& o) const {
  return record::sameTime(date, o.date) && dailyLimit == o.dailyLimit && spentToday == o.spentToday &&
         remainingBudget == o.remainingBudget && savedAmount == o.savedAmount &&
         remainingMonthlyBudget == o.remainingMonthlyBudget && remainingDays == o.remainingDays &&
         monthlyBudget == o.monthlyBudget && monthlySpent == o.monthlySpent &&
         fixedExpenseTotal == o.fixedExpenseTotal && totalFixedExpense == o.totalFixedExpense &&
         availableLivingExpense == o.availableLivingExpense;
}

size_t qHash(const DailyBudgetEntity& v, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = record::timeHash(v.date, seed);
  // The seed carries over from field to field, so the order of this list is part of the hash.
  for (qint64 field :
       {v.dailyLimit, v.spentToday, v.remainingBudget, v.savedAmount, v.remainingMonthlyBudget, v.remainingDays,
        v.monthlyBudget, v.monthlySpent, v.fixedExpenseTotal, v.totalFixedExpense, v.availableLivingExpense}) {
    seed = combine(seed, field);
  }
  return seed;
}

}  // namespace brumelo
