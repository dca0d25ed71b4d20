#pragma once
// The current month's budget of each category beside its spending, as a table with a usage bar.
// It follows the category budget list by itself, which is read again whenever the expense data
// change, not the tab's refresh counter.
#include "core/providers/provider_container.h"
#include "features/statistics/presentation/stats_card.h"
#include "features/statistics/presentation/stats_tab_model.h"

namespace brumelo {

class CategoryBudgetComparisonPanel : public StatsCard {
  Q_OBJECT
 public:
  CategoryBudgetComparisonPanel(StatsTabModel& model, int month, QWidget* parent = nullptr);
  void setMonth(int month);
  void redraw() { draw(); }

 protected:
  void restyle() override { draw(); }

 private:
  void draw();
  QWidget* table(const std::vector<CategoryBudgetEntity>& budgeted);

  StatsTabModel& model_;
  int month_;
  CategoryBudgetsValue budgets_;
  ProviderSubscription subscription_;
};

}  // namespace brumelo
