#pragma once
// The table category_budget_history: each change of a category's budget, so that a past month
// keeps the budgets it had. Database errors reach the caller.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

#include "data/category_budget_history_entity.h"

namespace brumelo {

class Database;
class DatabaseHelper;

class CategoryBudgetHistoryDataSource {
 public:
  explicit CategoryBudgetHistoryDataSource(DatabaseHelper& helper);

  // Inserts the entry, pushes the row (with its new id) and returns the id.
  qint64 save(const CategoryBudgetHistoryEntity& entity);
  // Sets created_at of every row, soft-deleted ones included; nothing is pushed.
  int updateAllDatesTo(const QDateTime& time);
  // The oldest created_at of the live rows; throws when that text is malformed.
  std::optional<QDateTime> getOldestHistoryDate();
  bool hasAnyHistory();
  // Per category, the amount of its newest live row up to the month's last day at 23:59:59
  // (an absent amount: cleared). Categories without such a row have no key.
  QHash<QString, std::optional<qint64>> getBudgetsForMonth(int year, int month);

 private:
  Database& ensureTable();
  DatabaseHelper& helper_;
};

}  // namespace brumelo
