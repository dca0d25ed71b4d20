#pragma once
// One Monday-to-Sunday week: its total against the week before, its days and largest categories.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "features/statistics/domain/category_summary.h"
#include "features/statistics/domain/daily_expense_data.h"

namespace brumelo {

struct WeeklySummaryEntityChanges {
  std::optional<QDateTime> weekStart{};
  std::optional<QDateTime> weekEnd{};
  std::optional<qint64> totalAmount{};
  std::optional<double> changePercentage{};
  std::optional<std::vector<DailyExpenseData>> dailyData{};
  std::optional<std::vector<CategorySummary>> topCategories{};
};

struct WeeklySummaryEntity {
  QDateTime weekStart;
  QDateTime weekEnd;  // the seventh day at 23:59:59
  qint64 totalAmount = 0;
  double changePercentage = 0;                 // in percent: 25.0 is a quarter more than the week before
  std::vector<DailyExpenseData> dailyData;     // Monday first
  std::vector<CategorySummary> topCategories;  // largest first, at most three

  WeeklySummaryEntity copyWith(const WeeklySummaryEntityChanges& changes) const;
  QString toString() const;
  bool operator==(const WeeklySummaryEntity& other) const;
};

size_t qHash(const WeeklySummaryEntity& summary, size_t seed = 0);

}  // namespace brumelo
