#pragma once
// The state of the dashboard tab. Each new view model first does the month's housekeeping (closes
// the months that have ended, books this month's fixed expenses) and then fetches today's
// allowance; a refresh fetches again without the housekeeping (except a month that failed to
// close, which it tries again) and without passing through loading.
#include <QCoroTask>
#include <exception>
#include <functional>
#include <optional>
#include <memory>

#include "core/clock.h"
#include "core/providers/state_provider.h"
#include "features/dashboard/presentation/dashboard_intent.h"
#include "features/dashboard/presentation/dashboard_ui_state.h"

namespace brumelo {

class CelebrationService;
class CrashReportingService;
class DailyBudgetService;
class ExpenseRepository;
class FixedExpenseAutoRegistrationService;
class MonthTransitionService;
class SavingsCalculatorService;
class SmartBudgetRecommendationService;

// The allowance service and the expense repository are required; without any of the others the
// dashboard still loads and their part stays empty.
struct DashboardServices {
  std::shared_ptr<DailyBudgetService> dailyBudget;
  std::shared_ptr<ExpenseRepository> expenses;
  std::shared_ptr<MonthTransitionService> monthTransition;
  std::shared_ptr<FixedExpenseAutoRegistrationService> autoRegistration;
  std::shared_ptr<CelebrationService> celebration;
  std::shared_ptr<SavingsCalculatorService> savings;
  std::shared_ptr<SmartBudgetRecommendationService> recommendation;
  std::shared_ptr<CrashReportingService> crashReporting;
};

class DashboardViewModel : public StateHolder<DashboardUiState> {
 public:
  // Awaited before the load begins, so that the view model is in place, showing loading, before the
  // housekeeping writes anything. By default one turn of the event loop; a test holds it back.
  using StartGate = std::function<QCoro::Task<>()>;

  DashboardViewModel(DashboardServices services, Clock clock, StartGate gate = {});

  void onIntent(const DashboardIntent& intent);

 private:
  QCoro::Task<> load(StartGate gate);
  // The housekeeping steps. A month that fails to close is logged and returned: the dashboard
  // shows it as its error, and the next refresh tries again.
  std::optional<QString> closeEndedMonths();
  void registerFixedExpenses();
  void fetch();
  // Reports `message` and shows `shown` (the message itself when empty).
  void failWith(const QString& message, const std::exception_ptr& error, const QString& shown = {});
  DailyBudgetEntity noBudgetEntity(qint64 todaySpent, qint64 monthSpent) const;

  DashboardServices services_;
  Clock clock_;
  bool transitionPending_ = false;
};

// Kept for the whole run; invalidating it builds a new view model, which loads again in full.
extern const StateHolderProvider<DashboardViewModel> dashboardViewModelProvider;

}  // namespace brumelo
