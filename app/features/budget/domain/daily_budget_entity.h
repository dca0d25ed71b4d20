#pragma once
// Today's allowance with the month's figures it was computed from, and how comfortable the rest
// of the month looks (its budget level).
#include <QDateTime>
#include <QString>
#include <cstddef>

namespace brumelo {

// Declared from the tightest to the most relaxed.
enum class BudgetLevel { danger, caution, moderate, comfortable };

// "BudgetLevel.moderate", …
QString budgetLevelText(BudgetLevel level);
// The level of a real-time budget ratio: 1.5 or more comfortable, 1.0 moderate, 0.5 caution,
// anything lower (or not a number) danger.
BudgetLevel budgetLevelForRatio(double ratio);

struct DailyBudgetEntity {
  QDateTime date;  // the moment of the calculation
  qint64 dailyLimit = 0;
  qint64 spentToday = 0;
  qint64 remainingBudget = 0;
  qint64 savedAmount = 0;
  qint64 remainingMonthlyBudget = 0;
  qint64 remainingDays = 0;
  qint64 monthlyBudget = 0;
  qint64 monthlySpent = 0;
  qint64 fixedExpenseTotal = 0;  // fixed expenses of the month not yet booked as expenses
  qint64 totalFixedExpense = 0;
  qint64 availableLivingExpense = 0;

  // Whether a monthly budget is set: one below 1 is none, and nothing is measured against it.
  bool hasMonthlyBudget() const { return monthlyBudget >= 1; }
  // spentToday / dailyLimit, or 1.0 when there is no allowance today.
  double usageRate() const;
  qint64 daysInMonth() const;
  // The even daily share of the whole month's living budget (of the monthly budget when the fixed
  // expenses leave nothing to live on).
  qint64 originalDailyBudget() const;
  // What may still be spent per remaining day against the even daily share: 1.0 is on track.
  double realTimeBudgetRatio() const;
  BudgetLevel realTimeBudgetLevel() const { return budgetLevelForRatio(realTimeBudgetRatio()); }

  QString toString() const;
  bool operator==(const DailyBudgetEntity& other) const;
};

size_t qHash(const DailyBudgetEntity& value, size_t seed = 0);

}  // namespace brumelo
