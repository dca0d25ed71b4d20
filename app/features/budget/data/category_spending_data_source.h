#pragma once
// A month's spending per category summed in the database, so that the category budgets do not
// build every expense record of the month. Database errors reach the caller.
#include <QDateTime>
#include <QHash>
#include <QString>

namespace brumelo {

class DatabaseHelper;

class CategorySpendingDataSource {
 public:
  explicit CategorySpendingDataSource(DatabaseHelper& helper);

  // Per category id (a category that is gone counts as "other", 기타), the sum of the live expenses
  // dated in [start, end) that are not excluded from the budget, each amount cut toward zero.
  // Throws AppException when an amount is not a number (a malformed synced row), as reading that
  // expense would, and when a sum passes the edge of 64 bits.
  QHash<QString, qint64> truncatedSpendingByCategory(const QDateTime& start, const QDateTime& end);

 private:
  DatabaseHelper& helper_;
};

}  // namespace brumelo
