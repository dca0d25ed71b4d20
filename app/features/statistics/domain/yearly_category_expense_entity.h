#pragma once
// One calendar year's budget-counted spending by month and by category name, each name with one
// colour for the whole year.
#include <QColor>
#include <QString>
#include <vector>

namespace brumelo {

struct CategoryExpenseItem {
  QString name;  // the category's display name
  qint64 amount = 0;
  double percentage = 0;  // fraction of the month's total, 0 to 1
  QColor color;

  // "13%" for 0.125.
  QString percentageText() const;
};

struct MonthlyExpenseData {
  int month = 1;  // 1 to 12
  qint64 total = 0;
  std::vector<CategoryExpenseItem> items;  // largest first
};

struct CategoryLegendItem {
  QString name;
  QColor color;
};

struct YearlyCategoryExpenseEntity {
  std::vector<MonthlyExpenseData> months;  // January first
  qint64 yearTotal = 0;
  std::vector<CategoryLegendItem> legend;  // largest yearly sum first

  // 0 without months.
  qint64 maxMonthlyAmount() const;
};

}  // namespace brumelo
