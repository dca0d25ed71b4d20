#pragma once
// A Monday-to-Sunday week summed up from the expenses that count towards the budget: the total
// against the week before, the seven days, and the three largest categories.
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

#include "core/providers/provider.h"
#include "core/result.h"
#include "features/expense/data/expense_spending_row.h"
#include "features/statistics/domain/weekly_summary_entity.h"
#include "models/expense.h"

namespace brumelo {

class CategoryService;
class ExpenseRepository;

class WeeklySummaryService {
 public:
  WeeklySummaryService(std::shared_ptr<ExpenseRepository> expenses, std::shared_ptr<CategoryService> categories);

  // The week that starts at `weekStart` (a Monday at 00:00), compared with the seven calendar
  // days before it. A failed read of the week passes its message on; a failed read of the week
  // before counts as nothing spent then.
  Result<WeeklySummaryEntity> getWeeklySummary(const QDateTime& weekStart) const;

  // The Monday of `date`'s week at 00:00.
  static QDateTime getWeekStart(const QDateTime& date);
  // The sixth day after `weekStart` at 23:59:59.
  static QDateTime getWeekEnd(const QDateTime& weekStart);

  // Every live expense of the day, excluded ones too, newest first.
  Result<std::vector<Expense>> getDailyExpenses(const QDateTime& date) const;

  // The three categories with the largest budget-counted sums, ties in first-occurrence order;
  // empty when there is nothing or the total is 0.
  std::vector<CategorySummary> getTopCategories(const std::vector<ExpenseSpendingRow>& expenses, qint64 total) const;

  // "+25.0%", "-25.0%", "+0.0%".
  static QString formatChangePercentage(double percentage);

 private:
  std::shared_ptr<ExpenseRepository> expenses_;
  std::shared_ptr<CategoryService> categories_;
};

// Made again when the category list changes.
extern const Provider<std::shared_ptr<WeeklySummaryService>> weeklySummaryServiceProvider;

}  // namespace brumelo
