#pragma once
// The calendar tab's view model. It shows one month (mirrored in selectedMonthProvider, whose
// figures it follows) and the expenses of the day the user selected. The day list is read when a
// day is selected, when the data version grows and when the tab is shown again; reads may
// overlap, and only the newest sets the list. A growing data version also fetches the month's
// figures again, whether the tab is shown or not.
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/providers/provider_container.h"
#include "core/providers/state_holder.h"
#include "core/result.h"
#include "features/calendar/presentation/calendar_state.h"

namespace brumelo {

class CalendarViewModel : public StateHolder<CalendarState> {
 public:
  using RangeReader = std::function<QCoro::Task<Result<std::vector<Expense>>>(QDateTime start, QDateTime end)>;
  using Remover = std::function<QCoro::Task<Result<Unit>>(qint64 id)>;

  struct Dependencies {
    RangeReader read;
    Remover remove;
    std::function<void()> notifyDataChanged;
    std::function<void(const QDate& month)> showMonth;  // tells the month's figures which month
    std::function<void()> refetchMonth;                 // fetches the month's figures again
    Clock clock;
  };

  CalendarViewModel(Dependencies dependencies, const QDate& month);
  ~CalendarViewModel();

  QDate today() const;
  // The shown month is before the current one.
  bool canGoNext() const;
  bool isFuture(const QDate& day) const { return day > today(); }

  // One month back (-1) or forward (+1); clears the selected day.
  void changeMonth(int step);
  // Selects a day up to today and reads its expenses; a future day is ignored.
  void selectDay(const QDate& day);
  // The month chosen elsewhere; the selected day stays.
  void monthChanged(const QDate& month);
  void setMonthData(const AsyncValue<CalendarMonthData>& data);
  void setFormatter(const CurrencyFormatter& formatter);
  // The data version heard from the ledger: a growth from a known value fetches the month and the
  // day again.
  void dataVersionChanged(std::optional<int> previous, int next);
  // The tab is shown again: the selected day is read anew.
  void tabShown();

  // Reads the selected day's expenses.
  QCoro::Task<> loadDay();
  // After the user confirmed: deletes the expense and announces the change.
  QCoro::Task<Result<Unit>> deleteExpense(qint64 id);

  void keep(ProviderSubscription subscription);

 private:
  void change(const std::function<void(CalendarState&)>& edit);

  Dependencies deps_;
  quint64 generation_ = 0;
  std::vector<ProviderSubscription> subscriptions_;
};

// A view model over the ledger of `container` that follows its month figures, data version and
// currency; the tab keeps it while the window lives.
std::shared_ptr<CalendarViewModel> makeCalendarViewModel(ProviderContainer& container);

}  // namespace brumelo
