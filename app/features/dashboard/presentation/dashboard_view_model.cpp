/*
 * Drives the dashboard tab from loading to either its figures or an error. The provider collects
 * the services, the constructor starts the load coroutine, and the load runs the month's
 * housekeeping before it fetches. Housekeeping goes first because it can change the records the
 * figures are computed from. Later intents either fetch again or replace the tab index in the
 * loaded state. Failures that stop the load go through one function, which reports them and sets
 * the error state, while optional parts that fail are left empty.
 */
#include "features/dashboard/presentation/dashboard_view_model.h"

#include <QCoroTimer>
#include <chrono>

#include "core/async.h"
#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/overloaded.h"
#include "core/providers/clock_provider.h"
#include "core/providers/watch_or_empty.h"
#include "core/saturating_add.h"
#include "features/budget/domain/daily_budget_service.h"
#include "features/budget/domain/encouragement_messages.h"
#include "features/budget/domain/month_transition_service.h"
#include "features/budget/domain/smart_budget_recommendation_service.h"
#include "features/challenge/domain/celebration_service.h"
#include "features/challenge/domain/savings_calculator_service.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"
#include "services/crash_reporting_service.h"
#include "services/ledger_views_reload.h"
#include "l10n/failure_text.h"

namespace brumelo {
namespace {

// Compared with the allowance service's failure message in fetch() to tell a missing budget from a
// real failure. The two texts must match exactly, or a user without a budget gets the error view.
const QString kNoBudgetMessage = QStringLiteral("예산이 설정되지 않았습니다");

// The message of a housekeeping step that failed, by its Result or by throwing; null when it
// went through.
template <class Step>
QString failureOf(Step&& step) {
  try {
    // Success gives a null string. Callers test isNull() rather than isEmpty(), so a failure with
    // an empty but non-null message still counts as a failure.
    const auto result = step();
    return result.isFailure() ? result.message() : QString();
  } catch (...) {
    return errorText(std::current_exception());
  }
}

// A sleep of 0 ms still goes through a timer, so the coroutine suspends and resumes from the event
// loop instead of running on inside the constructor.
QCoro::Task<> nextLoopTurn() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }


}  // namespace

// Whatever is watched here rebuilds the view model when it changes, and a rebuild repeats the
// housekeeping. The clock is only read, so a change of the clock provider causes no rebuild.
const StateHolderProvider<DashboardViewModel> dashboardViewModelProvider{
    "dashboardViewModelProvider", [](Ref& ref) {
      ref.watch(ledgerViewsReloadRequestProvider);
      DashboardServices services;
      services.monthTransition = watchOrEmpty(ref, monthTransitionServiceProvider);
      services.celebration = watchOrEmpty(ref, celebrationServiceProvider);
      services.savings = watchOrEmpty(ref, savingsCalculatorServiceProvider);
      services.recommendation = watchOrEmpty(ref, smartBudgetRecommendationServiceProvider);
      services.autoRegistration = watchOrEmpty(ref, fixedExpenseAutoRegistrationServiceProvider);
      services.dailyBudget = ref.watch(dailyBudgetServiceProvider);
      services.expenses = ref.watch(expenseRepositoryProvider);
      services.crashReporting = watchOrEmpty(ref, crashReportingServiceProvider);
      return std::make_shared<DashboardViewModel>(std::move(services), ref.read(clockProvider));
    }};

DashboardViewModel::DashboardViewModel(DashboardServices services, Clock clock, StartGate gate)
    : StateHolder<DashboardUiState>(DashboardUiState::loading()),
      services_(std::move(services)),
      clock_(std::move(clock)) {
  // Must stay in the constructor's body: the coroutine runs at once up to its gate, and a gate
  // that doesn't suspend would take it straight on to the services and the clock.
  runGuarded(load(gate ? std::move(gate) : StartGate(nextLoopTurn)));
}

// Takes the gate by value so that the callable lives in the coroutine's frame for as long as it is
// awaited.
QCoro::Task<> DashboardViewModel::load(StartGate gate) {
  // Taken before the first suspension, while the object surely exists. After the await, only this
  // local may be touched until the check has passed.
  const auto alive = aliveWatch();
  co_await gate();
  // Replaced (the provider was invalidated) before it began: the new view model does the work.
  if (expired(alive)) co_return;
  // The failure is kept rather than acted on at once, so the fixed expenses are still registered
  // when a month could not be closed. Only then does the error replace the fetch.
  const std::optional<QString> transitionFailure = closeEndedMonths();
  registerFixedExpenses();
  if (transitionFailure) {
    failWith(*transitionFailure, {});
    co_return;
  }
  fetch();
}

std::optional<QString> DashboardViewModel::closeEndedMonths() {
  if (!services_.monthTransition) return std::nullopt;
  const QString failure = failureOf([&] { return services_.monthTransition->checkAndHandleMonthTransition(); });
  transitionPending_ = !failure.isNull();
  if (!transitionPending_) return std::nullopt;
  // The stored month stays as it was, so a refresh or the next load tries again.
  logWarning(lcDashboard(), QStringLiteral("[Dashboard] ") + failure);
  return failure;
}

void DashboardViewModel::registerFixedExpenses() {
  if (!services_.autoRegistration) return;
  // A failure here is logged and goes no further: the load continues and the figures appear
  // without an error.
  const QString failure = failureOf([&] { return services_.autoRegistration->registerMonthlyFixedExpenses(); });
  if (!failure.isNull()) logWarning(lcDashboard(), QStringLiteral("고정지출 자동 등록 실패: ") + failure);
}

// The report gets the raw message and the exception, the user gets the shown text. Without a crash
// reporting service the state is still set.
void DashboardViewModel::failWith(const QString& message, const std::exception_ptr& error, const QString& shown) {
  if (services_.crashReporting) services_.crashReporting->recordFailure(message, error);
  setState(DashboardUiState::error(shown.isEmpty() ? message : shown));
}

void DashboardViewModel::fetch() {
  // Whatever throws ends in the error view, so the tab never stays on its spinner.
  try {
    // Thrown rather than handled here, so that missing services take the same path as any other
    // exception, through the catch below.
    if (!services_.dailyBudget || !services_.expenses) {
      throw AppException(QStringLiteral("Dashboard services are not available"));
    }
    // A spending sum that cannot be read (one beyond the range of an amount) is the error, never a
    // figure of 0: the allowance and its encouragement would read as if nothing had been spent.
    const Result<qint64> todaySpent = services_.expenses->getTodayLivingExpenseSpent();
    // The month is read only if today's sum could be; otherwise today's failure is carried over,
    // so the one check below covers both reads.
    const Result<qint64> monthSpent =
        todaySpent.isSuccess() ? services_.expenses->getCurrentMonthLivingExpenseSpent() : todaySpent;
    if (monthSpent.isFailure()) {
      logWarning(lcDashboard(), QStringLiteral("지출 합계 조회 실패: ") + monthSpent.message());
      failWith(monthSpent.message(), monthSpent.error(), failureText(monthSpent.failureValue()));
      return;
    }
    const qint64 today = todaySpent.data();
    const qint64 month = monthSpent.data();
    const Result<DailyBudgetEntity> result = services_.dailyBudget->calculateTodayBudget(month, today);
    // Exactly 0 left is not exhausted, -1 is. A failed calculation counts as not exhausted; its
    // failure is dealt with further down.
    const bool monthlyExhausted = result.isSuccess() && result.data().remainingMonthlyBudget < 0;

    std::optional<CelebrationEvent> celebration;
    if (services_.celebration) {
      const auto checked = services_.celebration->checkCelebration(monthlyExhausted);
      // A failed check leaves the celebration empty without a log entry or an error. The savings
      // and the recommendation follow the same rule.
      if (checked.isSuccess()) celebration = checked.data();
    }
    std::optional<SavingsEntity> savings;
    if (services_.savings) {
      const auto computed = services_.savings->getCurrentMonthSavings();
      if (computed.isSuccess()) savings = computed.data();
    }
    std::shared_ptr<const BudgetRecommendation> recommendation;
    if (services_.recommendation) {
      const auto suggested = services_.recommendation->getRecommendation();
      // Success may still carry no suggestion, so both the result and its value are tested before
      // the dereference.
      if (suggested.isSuccess() && suggested.data()) {
        // Each fetch makes a new object, and states compare it by address, so a fetched state with
        // a recommendation differs from the previous one even when the figures are equal.
        recommendation = std::make_shared<const BudgetRecommendation>(*suggested.data());
      }
    }

    DailyBudgetEntity entity;
    if (result.isSuccess()) {
      entity = result.data();
    } else if (result.message() == kNoBudgetMessage) {
      // Having no budget is a normal state: the tab shows the spending against a budget of
      // nothing.
      entity = noBudgetEntity(today, month);
    } else {
      logWarning(lcDashboard(), QStringLiteral("일일 예산 계산 실패: ") + result.message());
      failWith(result.message(), result.error(), failureText(result.failureValue()));
      return;
    }
    // Every fetch sets the tab index back to 0, so a tab chosen through an intent lasts until the
    // next refresh.
    setState(DashboardUiState::Loaded{
        .dailyBudget = entity,
        .encouragementMessage = EncouragementMessages::getMessage(entity),
        .recoveryGuide = services_.dailyBudget->calculateRecoveryGuide(entity),
        .selectedTabIndex = 0,
        .celebrationEvent = celebration,
        .savingsInfo = savings,
        .budgetRecommendation = recommendation,
    });
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    logWarning(lcDashboard(), QStringLiteral("대시보드 로드 실패: ") + errorText(error));
    failWith(errorText(error), error, errorSentence(error));
  }
}

// Stands in for the service's result when no budget is set. With 12000 spent today and 90000 this
// month, the remainders are -12000 and -90000. The remaining days include today: on the 10th of a
// 30-day month 30 - 10 + 1 = 21, and on the last day 1, so the count never reaches 0.
DailyBudgetEntity DashboardViewModel::noBudgetEntity(qint64 todaySpent, qint64 monthSpent) const {
  const QDateTime now = clock_();
  const QDate date = now.date();
  DailyBudgetEntity entity;
  entity.date = now;
  entity.spentToday = todaySpent;
  entity.remainingBudget = saturatingSubtract(0, todaySpent);
  entity.remainingMonthlyBudget = saturatingSubtract(0, monthSpent);
  entity.remainingDays = date.daysInMonth() - date.day() + 1;
  entity.monthlySpent = monthSpent;
  return entity;
}

void DashboardViewModel::onIntent(const DashboardIntent& intent) {
  std::visit(overloaded{
                 [this](const dashboard::RefreshDashboard&) {
                   // A month that failed to close is tried again first; the figures wait for it.
                   if (transitionPending_) {
                     if (const std::optional<QString> failure = closeEndedMonths()) {
                       failWith(*failure, {});
                       return;
                     }
                   }
                   fetch();
                 },
                 [this](const dashboard::ChangeTab& change) {
                   const auto* loaded = state().as<DashboardUiState::Loaded>();
                   // Loading and error have no tab index, so a tab change in those states is
                   // dropped, not remembered.
                   if (!loaded) return;
                   // The copy shares the guide and the recommendation with the old state, so the
                   // two states differ in nothing but the index.
                   DashboardUiState::Loaded next = *loaded;
                   next.selectedTabIndex = change.index;
                   setState(std::move(next));
                 },
             },
             intent);
}

}  // namespace brumelo
