#pragma once
// One day of a weekly summary: what counted towards the budget that day.
#include <QDateTime>
#include <QString>
#include <optional>

namespace brumelo {

struct DailyExpenseDataChanges {
  std::optional<QDateTime> date{};
  std::optional<qint64> amount{};
  std::optional<int> expenseCount{};
};

struct DailyExpenseData {
  QDateTime date;  // the day's local midnight
  qint64 amount = 0;
  int expenseCount = 0;

  DailyExpenseData copyWith(const DailyExpenseDataChanges& changes) const;
  QString toString() const;
  bool operator==(const DailyExpenseData& other) const;
};

size_t qHash(const DailyExpenseData& day, size_t seed = 0);

}  // namespace brumelo
