#pragma once
// The statistics tab: one selected month as a scrolling stack of panels, in Korean whatever the
// interface language. Top to bottom: the month selector, the key figures, the daily trend, the
// category analysis with the heatmap and the weekday pattern, for the current month the budget
// comparison and insights, and the year's monthly bars. Each panel reads for (year, month,
// refresh counter); the counter grows with every data change, also while the tab is hidden, and
// the panels read again when the tab is next shown.
#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/providers/provider_container.h"

namespace brumelo {

class BudgetInsightsPanel;
class CategoryAnalysisPanel;
class CategoryBudgetComparisonPanel;
class DailySpendingHeatmap;
class DailyTrendLineChart;
class KpiTileRow;
class StatsCard;
class StatsMonthSelector;
class StatsTabModel;
class WeekdayPatternChart;
class UnreadableRowsNote;
class YearlyExpenseBarChart;

struct StatsNavigation {
  std::function<void(const QString& location)> push;
};

class DesktopStatsWrapper : public QWidget {
  Q_OBJECT
 public:
  DesktopStatsWrapper(std::shared_ptr<StatsTabModel> model, StatsNavigation navigation, QWidget* parent = nullptr);
  ~DesktopStatsWrapper() override;

  int selectedYear() const { return year_; }
  int selectedMonth() const { return month_; }
  void selectMonth(int year, int month);

  StatsMonthSelector* monthSelector() const { return selector_; }
  KpiTileRow* kpiRow() const { return kpi_; }
  DailyTrendLineChart* trendChart() const { return trend_; }
  CategoryAnalysisPanel* categoryPanel() const { return category_; }
  DailySpendingHeatmap* heatmap() const { return heatmap_; }
  WeekdayPatternChart* weekdayChart() const { return weekday_; }
  CategoryBudgetComparisonPanel* budgetComparison() const { return comparison_; }
  BudgetInsightsPanel* budgetInsights() const { return insights_; }
  YearlyExpenseBarChart* yearlyChart() const { return yearly_; }
  UnreadableRowsNote* unreadableNote() const { return unreadable_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refreshPanels();
  void placeBudgetRow(bool shown);
  void open(const QString& location);

  std::shared_ptr<StatsTabModel> model_;
  StatsNavigation navigation_;
  int year_;
  int month_;
  // The day taken as today when the month shown was last chosen or followed.
  QDate dayShown_;
  bool stale_ = false;
  QWidget* page_;
  StatsMonthSelector* selector_;
  UnreadableRowsNote* unreadable_;
  ProviderSubscription unreadableSubscription_;
  int unreadableYear_ = 0;
  int unreadableMonth_ = 0;
  KpiTileRow* kpi_;
  DailyTrendLineChart* trend_;
  CategoryAnalysisPanel* category_;
  DailySpendingHeatmap* heatmap_;
  WeekdayPatternChart* weekday_;
  QWidget* budgetRow_ = nullptr;
  CategoryBudgetComparisonPanel* comparison_ = nullptr;
  BudgetInsightsPanel* insights_ = nullptr;
  StatsCard* yearlyCard_;
  YearlyExpenseBarChart* yearly_;
  std::vector<std::function<void()>> stopListening_;
};

}  // namespace brumelo
