#pragma once
// The state behind the weekly summary screen: which Monday-to-Sunday week is shown, its summary,
// and the day picked for the day sheet. Only the newest load or day read is shown: a result that
// arrives after newer work was started is dropped.
#include <QDateTime>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

#include "core/clock.h"
#include "core/providers/state_holder.h"
#include "core/providers/state_provider.h"
#include "core/result.h"
#include "features/statistics/domain/weekly_summary_entity.h"
#include "models/expense.h"

namespace brumelo {

class WeeklySummaryService;

// Where the view model reads a week and a day; the service behind it answers at once, a test's
// double when it is told to.
class WeeklySummarySource {
 public:
  virtual ~WeeklySummarySource() = default;
  virtual QCoro::Task<Result<WeeklySummaryEntity>> summary(QDateTime weekStart) = 0;
  virtual QCoro::Task<Result<std::vector<Expense>>> dayExpenses(QDateTime date) = 0;
};
std::shared_ptr<WeeklySummarySource> weeklySummarySource(std::shared_ptr<WeeklySummaryService> service);

struct WeeklySummaryLoading {
  bool operator==(const WeeklySummaryLoading&) const = default;
};
struct WeeklySummaryLoaded {
  WeeklySummaryEntity summary;
  bool showDailyBottomSheet = false;
  std::optional<int> selectedDayIndex;
  std::optional<std::vector<Expense>> selectedDayExpenses;
  bool canNavigateToNext = false;
  bool operator==(const WeeklySummaryLoaded&) const = default;
};
struct WeeklySummaryError {
  Failure failure;
  bool operator==(const WeeklySummaryError&) const = default;
};
using WeeklySummaryUiState = std::variant<WeeklySummaryLoading, WeeklySummaryLoaded, WeeklySummaryError>;

struct LoadWeeklySummary {};
struct NavigateToWeek {
  QDateTime date;
};
struct NavigateToNextWeek {};
struct NavigateToPreviousWeek {};
struct TapDailyBar {
  int dayIndex = 0;  // Monday 0
  QDateTime date;
};
struct CloseDailyBottomSheet {};
using WeeklySummaryIntent = std::variant<LoadWeeklySummary, NavigateToWeek, NavigateToNextWeek, NavigateToPreviousWeek,
                                         TapDailyBar, CloseDailyBottomSheet>;

class WeeklySummaryViewModel : public StateHolder<WeeklySummaryUiState> {
 public:
  // Starts at this week (by `clock`) and loads it.
  WeeklySummaryViewModel(std::shared_ptr<WeeklySummarySource> source, Clock clock);

  QCoro::Task<> onIntent(WeeklySummaryIntent intent);
  const QDateTime& weekStart() const { return weekStart_; }

 protected:
  // Every loaded or failed state is published, also when it equals the one before; setting
  // loading while loading publishes nothing.
  bool updateShouldNotify(const WeeklySummaryUiState& previous, const WeeklySummaryUiState& next) const override;

 private:
  QCoro::Task<> load();
  QCoro::Task<> readDay(int dayIndex, QDateTime date);
  bool canNavigateToNext() const;

  std::shared_ptr<WeeklySummarySource> source_;
  Clock clock_;
  QDateTime weekStart_;
  quint64 generation_ = 0;  // raised by every load and day read; older results are dropped
};

// Made again, at this week, when the weekly summary service is; kept while the screen is closed.
extern const StateHolderProvider<WeeklySummaryViewModel> weeklySummaryViewModelProvider;

}  // namespace brumelo
