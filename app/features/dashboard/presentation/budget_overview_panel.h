#pragma once
// The "예산 현황" panel: today's remaining allowance with the day's limit, spending and the month's
// budget, following the dashboard view model; without a monthly budget, that none is set, today's
// spending and the way to set one. A failed or impossible load ends in the error view, whose retry
// fetches again.
#include <memory>

#include "features/dashboard/presentation/dashboard_card.h"
#include "features/dashboard/presentation/dashboard_ui_state.h"

namespace brumelo {

class DashboardTabModel;

class BudgetOverviewPanel : public DashboardCard {
  Q_OBJECT
 public:
  explicit BudgetOverviewPanel(std::shared_ptr<DashboardTabModel> model, QWidget* parent = nullptr);

 protected:
  void restyle() override;

 private:
  void draw();
  QWidget* noBudgetView(const DailyBudgetEntity& budget);
  QWidget* loadedView(const DashboardUiState::Loaded& loaded);
  QWidget* errorView(const QString& message);

  std::shared_ptr<DashboardTabModel> model_;
};

}  // namespace brumelo
