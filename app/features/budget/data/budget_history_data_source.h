#pragma once
// The table `budget_history`: the monthly budget from each change on. It only grows here.
// Database errors reach the caller.
#include <QDateTime>
#include <optional>

#include "features/budget/data/budget_history_entity.h"

namespace brumelo {

class DatabaseHelper;

class BudgetHistoryDataSource {
 public:
  explicit BudgetHistoryDataSource(DatabaseHelper& helper);

  // Inserts the entry, reports the row (with its id) once committed, and returns the id.
  qint64 save(const BudgetHistoryEntity& entry);
  // The newest live entry up to the month's last day at 23:59:59.
  std::optional<BudgetHistoryEntity> getBudgetForMonth(int year, int month);
  // The newest live entry up to 23:59:59 of `date`'s calendar day; among entries of the same
  // time the greatest id.
  std::optional<BudgetHistoryEntity> getBudgetAtDate(const QDateTime& date);

 private:
  DatabaseHelper& helper_;
};

}  // namespace brumelo
