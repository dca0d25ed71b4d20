#pragma once
// The dashboard tab: a read-only overview on one scrolling page, in Korean whatever the interface
// language. Top to bottom: today's date, the notes on this month's figures (rows that cannot be
// read, fixed payments that wait for a sync), the budget and category panels, today's spending per
// category and the year's monthly trend. It is given the model of what it shows
// (dashboard_tab_model.h) and the maker of the yearly chart, which brings its own links.
#include <QWidget>
#include <functional>
#include <memory>

namespace brumelo {

class BudgetOverviewPanel;
class CategoryMonthPanel;
class DashboardTabModel;
class DashboardTopRow;
class TipNote;
class TodaySpendingChips;
class UnreadableRowsNote;

class DesktopDashboardWrapper : public QWidget {
  Q_OBJECT
 public:
  // `yearlyChart` makes the chart of the given year inside the given parent; without it the
  // yearly panel keeps an empty place.
  using YearlyChartMaker = std::function<QWidget*(int year, QWidget* parent)>;
  explicit DesktopDashboardWrapper(std::shared_ptr<DashboardTabModel> model, YearlyChartMaker yearlyChart = {},
                                   QWidget* parent = nullptr);

  DashboardTopRow* topRow() const { return topRow_; }
  BudgetOverviewPanel* budgetPanel() const { return budgetPanel_; }
  CategoryMonthPanel* categoryPanel() const { return categoryPanel_; }
  TodaySpendingChips* todayChips() const { return todayChips_; }
  UnreadableRowsNote* unreadableNote() const { return unreadable_; }
  // Shown while this month's fixed payments wait for a sync.
  TipNote* fixedExpenseWaitNote() const { return fixedWait_; }

 private:
  DashboardTopRow* topRow_;
  BudgetOverviewPanel* budgetPanel_;
  CategoryMonthPanel* categoryPanel_;
  TodaySpendingChips* todayChips_;
  UnreadableRowsNote* unreadable_;
  TipNote* fixedWait_;
};

}  // namespace brumelo
