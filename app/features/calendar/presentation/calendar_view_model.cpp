/*
 * Holds the calendar tab's state and reads or deletes expenses through the functions in
 * Dependencies. makeCalendarViewModel fills these from the container and subscribes the model to
 * the currency, the month, the data version and the month's figures. State edits go through
 * change(), which edits a copy and publishes it. Day reads can overlap: loadDay and changeMonth
 * raise generation_, and a read that resumes with an older number drops its result.
 */
#include "features/calendar/presentation/calendar_view_model.h"

#include <algorithm>

#include "core/async.h"
#include "core/calendar.h"
#include "core/currency/currency_providers.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "features/expense/data/expense_repository_provider.h"
#include "l10n/failure_text.h"
#include "services/expense_data_version.h"

namespace brumelo {

// The functions and subscriptions refer to the container, which therefore has to outlive the
// model.
std::shared_ptr<CalendarViewModel> makeCalendarViewModel(ProviderContainer& container) {
  std::shared_ptr<ExpenseRepository> repository = container.read(expenseRepositoryProvider);
  auto model = std::make_shared<CalendarViewModel>(
      CalendarViewModel::Dependencies{
          .read = [repository](QDateTime start, QDateTime end) -> QCoro::Task<Result<std::vector<Expense>>> {
            co_return repository->getByDateRange(start, end);
          },
          .remove = [repository](qint64 id) -> QCoro::Task<Result<Unit>> { co_return repository->remove(id); },
          .notifyDataChanged = [&container] { notifyExpenseDataChanged(container); },
          .showMonth =
              [&container](const QDate& month) {
                container.read(selectedMonthProvider.notifier).setState(calendar::startOfDay(month));
              },
          .refetchMonth = [&container] { container.invalidate(calendarDataProvider); },
          .clock = container.read(clockProvider),
      },
      container.read(selectedMonthProvider).date());
  // The callbacks take a plain pointer because the model itself keeps the subscriptions; a shared
  // pointer in them would keep the model alive through itself. The destructor ends them before the
  // pointer goes stale.
  CalendarViewModel* raw = model.get();
  raw->setFormatter(container.read(currencyFormatterProvider));
  raw->keep(container.listen(currencyFormatterProvider, [raw](const CurrencyFormatter*, const CurrencyFormatter& next) {
    raw->setFormatter(next);
  }));
  raw->keep(container.listen(selectedMonthProvider,
                             [raw](const QDateTime*, const QDateTime& next) { raw->monthChanged(next.date()); }));
  raw->keep(container.listen(expenseDataVersionProvider, [raw](const int* previous, const int& next) {
    raw->dataVersionChanged(previous ? std::optional<int>(*previous) : std::nullopt, next);
  }));
  // Listening keeps the month's figures alive while the tab lives, so a refetch happens at once.
  raw->keep(container.listen(
      calendarDataProvider,
      [raw](const AsyncValue<CalendarMonthData>*, const AsyncValue<CalendarMonthData>& next) {
        raw->setMonthData(next);
      },
      true));
  return model;
}

CalendarViewModel::CalendarViewModel(Dependencies dependencies, const QDate& month)
    : StateHolder<CalendarState>(CalendarState{}), deps_(std::move(dependencies)) {
  // Cut to the first of the month, since canGoNext and monthChanged compare whole dates.
  change([&](CalendarState& s) { s.month = calendar::monthStart(month); });
}

// The subscriptions end first: nothing calls into a view model that is going.
CalendarViewModel::~CalendarViewModel() { subscriptions_.clear(); }

void CalendarViewModel::keep(ProviderSubscription subscription) { subscriptions_.push_back(std::move(subscription)); }

// Several fields edited in one call are published together, so changeMonth never shows the new
// month with the old day's list.
void CalendarViewModel::change(const std::function<void(CalendarState&)>& edit) {
  CalendarState next = state();
  edit(next);
  setState(std::move(next));
}

// Asks the clock at every call, so the date moves on at midnight while the app runs.
QDate CalendarViewModel::today() const { return deps_.clock().toLocalTime().date(); }

// With today on 15 May, April can go forward and May cannot.
bool CalendarViewModel::canGoNext() const { return state().month < calendar::monthStart(today()); }

void CalendarViewModel::changeMonth(int step) {
  const QDate month = calendar::monthStart(state().month, step);
  ++generation_;  // a day read still under way no longer counts
  change([&](CalendarState& s) {
    s.month = month;
    s.selectedDay.reset();
    s.dayList = {};
  });
  // Told after the state has changed, because the new month comes back through monthChanged.
  deps_.showMonth(month);
}

void CalendarViewModel::monthChanged(const QDate& month) {
  const QDate first = calendar::monthStart(month);
  // Ends the round started by changeMonth, whose month is already in the state.
  if (first == state().month) return;
  change([&](CalendarState& s) { s.month = first; });
}

void CalendarViewModel::selectDay(const QDate& day) {
  if (!day.isValid() || isFuture(day)) return;
  // Set before loadDay, which takes the day from the state. Choosing the same day again reads it
  // again.
  change([&](CalendarState& s) { s.selectedDay = day; });
  runGuarded(loadDay());
}

void CalendarViewModel::setMonthData(const AsyncValue<CalendarMonthData>& data) {
  change([&](CalendarState& s) { s.monthData = data; });
}

void CalendarViewModel::setFormatter(const CurrencyFormatter& formatter) {
  change([&](CalendarState& s) { s.formatter = formatter; });
}

void CalendarViewModel::dataVersionChanged(std::optional<int> previous, int next) {
  // A first report has no previous value and starts no read: 3 to 4 reads again, nothing to 4 or 4
  // to 4 does not.
  if (!previous || *previous >= next) return;
  deps_.refetchMonth();
  if (state().selectedDay) runGuarded(loadDay());
}

void CalendarViewModel::tabShown() {
  if (state().selectedDay) runGuarded(loadDay());
}

QCoro::Task<> CalendarViewModel::loadDay() {
  if (!state().selectedDay) co_return;
  const QDate day = *state().selectedDay;
  // Taken before the wait: if read 4 is still under way when read 5 starts, 4 finds generation_ at
  // 5 and leaves the list alone.
  const quint64 generation = ++generation_;
  const auto alive = aliveWatch();
  // The list of the same day stays on screen while it is read again; another day starts empty.
  if (state().dayList.day != day) change([&](CalendarState& s) { s.dayList = {.day = day}; });
  CalendarDayList list{.day = day, .loaded = true};
  try {
    const QDateTime start = calendar::startOfDay(day);
    const QDateTime end = calendar::localDateTime(day.year(), day.month(), day.day(), 23, 59, 59);
    Result<std::vector<Expense>> read = co_await deps_.read(start, end);
    // The order matters: the model may be gone after the wait, and generation_ may be looked at
    // only once it is known to be alive.
    if (expired(alive) || generation != generation_) co_return;
    if (read.isSuccess()) {
      list.expenses = std::move(read.data());
      // Stable, so expenses with the same time keep the order in which they were read.
      std::stable_sort(list.expenses.begin(), list.expenses.end(),
                       [](const Expense& a, const Expense& b) { return a.date > b.date; });
    } else {
      logWarning(lcExpenseList(),
                 QStringLiteral("Calendar: the day's expenses could not be read: %1").arg(read.message()));
      // The list still counts as loaded, with no expenses and the failure's sentence in their
      // place.
      list.failureText = failureText(read.failureValue());
    }
  } catch (...) {
    logWarning(
        lcExpenseList(),
        QStringLiteral("Calendar: the day's expenses could not be read: %1").arg(errorText(std::current_exception())));
    // An exception can also surface after the model has gone or a newer read has begun, so the
    // same test applies.
    if (expired(alive) || generation != generation_) co_return;
    list.failureText = errorSentence(std::current_exception());
  }
  change([&](CalendarState& s) { s.dayList = std::move(list); });
}

QCoro::Task<Result<Unit>> CalendarViewModel::deleteExpense(qint64 id) {
  Result<Unit> removed = co_await deps_.remove(id);
  // A failed deletion goes back to the caller without an announcement, so nothing is read again.
  if (removed.isFailure()) {
    logWarning(lcExpenseList(),
               QStringLiteral("Calendar: the expense could not be deleted: %1").arg(removed.message()));
    co_return removed;
  }
  // The data version grows: the month's figures and the day list are read again.
  deps_.notifyDataChanged();
  co_return removed;
}

}  // namespace brumelo
