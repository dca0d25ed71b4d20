#pragma once
// The week's total against the week before: the week's dates, the total in the cards' amount
// format and, when it changed, a red or green badge with the change and a line that says so.
#include <QFrame>

#include "core/currency/currency_config.h"
#include "features/statistics/domain/weekly_summary_entity.h"

class QLabel;

namespace brumelo {

class PillLabel;

class WeekComparisonCard : public QFrame {
  Q_OBJECT

 public:
  WeekComparisonCard(const WeeklySummaryEntity& summary, const CurrencyConfig& config, QWidget* parent = nullptr);

  QLabel* totalLabel() const { return total_; }
  PillLabel* badge() const { return badge_; }       // null without a change
  QLabel* comparisonLine() const { return line_; }  // null without a change

 private:
  QLabel* total_;
  PillLabel* badge_ = nullptr;
  QLabel* line_ = nullptr;
};

}  // namespace brumelo
