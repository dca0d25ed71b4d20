#pragma once
// The "예산 현황" panel: today's remaining allowance with the day's limit, spending and the month's
// budget, following the dashboard view model. A failed or impossible load ends in the error view,
// whose retry fetches again.
#include <optional>

#include "core/providers/provider_container.h"
#include "features/dashboard/presentation/dashboard_card.h"
#include "features/dashboard/presentation/dashboard_ui_state.h"

namespace brumelo {

class BudgetOverviewPanel : public DashboardCard {
  Q_OBJECT
 public:
  explicit BudgetOverviewPanel(ProviderContainer& container, QWidget* parent = nullptr);

  // The retry of the error view: a refresh of the view model, or a new view model when none could
  // be built.
  void retry();

 protected:
  void restyle() override;

 private:
  void subscribe();
  void draw();
  QWidget* loadedView(const DashboardUiState::Loaded& loaded);
  QWidget* errorView(const QString& message);

  ProviderContainer& container_;
  std::optional<DashboardUiState> state_;
  QString buildError_;  // why the view model could not be built
  ProviderSubscription subscription_;
};

}  // namespace brumelo
