/*
 * Runs the weekly summary as a small state machine: an intent moves the week or picks a day, a
 * coroutine reads the source, and the outcome becomes the new state. Week loads and day reads
 * share one generation counter, compared after the await, so a result overtaken by newer work is
 * dropped. An adapter wraps the service's direct calls in coroutines, and the provider at the end
 * joins service, clock and view model.
 */
#include "features/statistics/presentation/weekly_summary_view_model.h"

#include "core/async.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "features/statistics/domain/weekly_chart_model.h"
#include "features/statistics/domain/weekly_summary_service.h"

namespace brumelo {
namespace {

// Neither method awaits anything: the service call runs to its end on the caller's thread before
// the task is handed back.
class ServiceSource : public WeeklySummarySource {
 public:
  explicit ServiceSource(std::shared_ptr<WeeklySummaryService> service) : service_(std::move(service)) {}
  QCoro::Task<Result<WeeklySummaryEntity>> summary(QDateTime weekStart) override {
    co_return service_->getWeeklySummary(weekStart);
  }
  QCoro::Task<Result<std::vector<Expense>>> dayExpenses(QDateTime date) override {
    co_return service_->getDailyExpenses(date);
  }

 private:
  std::shared_ptr<WeeklySummaryService> service_;
};

}  // namespace

std::shared_ptr<WeeklySummarySource> weeklySummarySource(std::shared_ptr<WeeklySummaryService> service) {
  return std::make_shared<ServiceSource>(std::move(service));
}

// weekStart_ is computed by calling clock_, so clock_ must stay declared before it in the class.
WeeklySummaryViewModel::WeeklySummaryViewModel(std::shared_ptr<WeeklySummarySource> source, Clock clock)
    : StateHolder(WeeklySummaryLoading{}),
      source_(std::move(source)),
      clock_(std::move(clock)),
      weekStart_(WeeklySummaryService::getWeekStart(clock_())) {
  runGuarded(load());
}

bool WeeklySummaryViewModel::updateShouldNotify(const WeeklySummaryUiState& previous,
                                                const WeeklySummaryUiState& next) const {
  return !(std::holds_alternative<WeeklySummaryLoading>(previous) &&
           std::holds_alternative<WeeklySummaryLoading>(next));
}

bool WeeklySummaryViewModel::canNavigateToNext() const {
  // An end exactly equal to now still refuses; it must lie strictly in the past.
  return WeeklySummaryService::getWeekEnd(weekStart_) < clock_();
}

QCoro::Task<> WeeklySummaryViewModel::onIntent(WeeklySummaryIntent intent) {
  // Each branch copies what it needs before awaiting: the intent dies with this frame's variant.
  if (std::holds_alternative<LoadWeeklySummary>(intent)) {
    co_await load();
  } else if (const auto* week = std::get_if<NavigateToWeek>(&intent)) {
    weekStart_ = WeeklySummaryService::getWeekStart(week->date);
    co_await load();
  } else if (std::holds_alternative<NavigateToNextWeek>(intent)) {
    // Asked afresh of the clock, because the flag in the state dates from the last load.
    if (!canNavigateToNext()) co_return;
    weekStart_ = weekStartMovedBy(weekStart_, 1);
    co_await load();
  } else if (std::holds_alternative<NavigateToPreviousWeek>(intent)) {
    weekStart_ = weekStartMovedBy(weekStart_, -1);
    co_await load();
  } else if (const auto* tap = std::get_if<TapDailyBar>(&intent)) {
    const int index = tap->dayIndex;
    const QDateTime date = tap->date;
    co_await readDay(index, date);
  } else if (const auto* loaded = std::get_if<WeeklySummaryLoaded>(&state());
             loaded && std::holds_alternative<CloseDailyBottomSheet>(intent)) {
    // Closing while a load runs never gets here, so it cannot make that load's result look
    // outdated.
    ++generation_;  // a day read still running must not reopen the sheet
    setState(WeeklySummaryLoaded{loaded->summary, false, std::nullopt, std::nullopt, loaded->canNavigateToNext});
  }
}

QCoro::Task<> WeeklySummaryViewModel::load() {
  const quint64 mine = ++generation_;
  const QDateTime start = weekStart_;
  setState(WeeklySummaryLoading{});
  const auto alive = aliveWatch();
  Result<WeeklySummaryEntity> result = co_await source_->summary(start);
  // The alive test comes first, since generation_ must not be read once the view model is gone. If
  // two quick moves start loads 2 and 3, the result of load 2 finds 3 here and is dropped.
  if (expired(alive) || mine != generation_) co_return;
  if (result.isSuccess()) {
    // weekStart_ still matches this result: a change of week starts a load, which would have
    // raised the generation.
    setState(WeeklySummaryLoaded{result.data(), false, std::nullopt, std::nullopt, canNavigateToNext()});
  } else {
    logWarning(
        lcStatistics(),
        QStringLiteral("Weekly summary of %1 failed: %2").arg(start.date().toString(Qt::ISODate), result.message()));
    setState(WeeklySummaryError{result.failureValue()});
  }
}

QCoro::Task<> WeeklySummaryViewModel::readDay(int dayIndex, QDateTime date) {
  // A tap outside the loaded state is ignored before the counter is raised, so it cannot cancel a
  // running load.
  if (!std::holds_alternative<WeeklySummaryLoaded>(state())) co_return;
  const quint64 mine = ++generation_;
  const auto alive = aliveWatch();
  Result<std::vector<Expense>> result = co_await source_->dayExpenses(date);
  if (expired(alive) || mine != generation_) co_return;
  const auto* loaded = std::get_if<WeeklySummaryLoaded>(&state());
  if (!loaded) co_return;
  // A day that cannot be read opens as a day without spending; the log keeps the cause.
  if (result.isFailure())
    logWarning(lcStatistics(),
               QStringLiteral("Expenses of %1 failed: %2").arg(date.date().toString(Qt::ISODate), result.message()));
  std::vector<Expense> expenses = result.isSuccess() ? result.data() : std::vector<Expense>{};
  setState(WeeklySummaryLoaded{loaded->summary, true, dayIndex, std::move(expenses), loaded->canNavigateToNext});
}

const StateHolderProvider<WeeklySummaryViewModel> weeklySummaryViewModelProvider{
    "weeklySummaryViewModelProvider", [](Ref& ref) {
      // Watching the service gets the view model rebuilt when the service changes, which loses the
      // week navigated to. The clock is only read, so it triggers no rebuild.
      return std::make_shared<WeeklySummaryViewModel>(weeklySummarySource(ref.watch(weeklySummaryServiceProvider)),
                                                      ref.read(clockProvider));
    }};

}  // namespace brumelo
