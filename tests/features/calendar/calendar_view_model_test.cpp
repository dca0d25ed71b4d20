/*
 * Checks the month calendar: first the pure functions that lay out cells and pick a marker for a
 * day, then the view model behind the screen. The view model gets its reads, deletions,
 * notifications and clock as callbacks, which the fixture answers from an in-memory ledger while
 * recording the calls. Tests select days, change months or announce new data versions, then
 * compare the state of the model with those records. A gate can hold reads back so that they
 * finish in a chosen order.
 */
#include <gtest/gtest.h>

#include <coroutine>

#include "core/calendar.h"
#include "features/calendar/presentation/calendar_view_model.h"
#include "features/expense/expense_results_support.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

using test::ReadGate;

// The amount is fixed at 1000, so a day's total is 1000 times its number of expenses.
Expense expense(qint64 id, const QString& store, const QDateTime& date) {
  Expense e;
  e.id = id;
  e.store = store;
  e.amount = 1000;
  e.categoryId = "food";
  e.date = date.toMSecsSinceEpoch();
  return e;
}

TEST(CalendarCellsTest, BlanksBeforeTheFirstAndMarkers) {
  EXPECT_EQ(calendarLeadingBlanks(QDate(2026, 2, 1)), 0);  // a Sunday
  EXPECT_EQ(calendarLeadingBlanks(QDate(2026, 8, 1)), 6);  // a Saturday
  EXPECT_EQ(calendarLeadingBlanks(QDate(2026, 4, 1)), 3);  // a Wednesday

  // The first number is weighed against the third: 10000 against 10000 is within, 10001 is over.
  // The middle one does not count, as the 50000 of fixed or excluded spending shows. Without
  // spending, an allowance of 1 gives noSpend and 0 gives none. A future day gets none even with
  // 7000 against 0.
  const struct {
    const char* name;
    CalendarDayData data;
    bool future;
    CalendarMarker marker;
  } cases[] = {
      {"spent its allowance exactly", {{}, 10000, 10000, 10000, true}, false, CalendarMarker::within},
      {"one over", {{}, 10001, 10001, 10000, true}, false, CalendarMarker::over},
      {"only fixed or excluded spending", {{}, 0, 50000, 0, true}, false, CalendarMarker::within},
      {"nothing spent, allowance 1", {{}, 0, 0, 1, false}, false, CalendarMarker::noSpend},
      {"nothing spent, no allowance", {{}, 0, 0, 0, false}, false, CalendarMarker::none},
      {"a future day with spending", {{}, 7000, 7000, 0, true}, true, CalendarMarker::none},
  };
  for (const auto& c : cases) EXPECT_EQ(calendarMarker(&c.data, c.future), c.marker) << c.name;
  EXPECT_EQ(calendarMarker(nullptr, false), CalendarMarker::none);
}

class CalendarViewModelTest : public ::testing::Test {
 protected:
  // The callbacks capture the fixture and look at its fields when called, so a test can set
  // failRead or close the gate after the model is built.
  CalendarViewModel::Dependencies deps() {
    return {
        .read = [this](QDateTime start, QDateTime end) -> QCoro::Task<Result<std::vector<Expense>>> {
          // Recorded before the gate, so reads counts the reads started, including those still
          // held back.
          reads.push_back({start, end});
          co_await ReadGate::Pass{&gate};
          if (failRead) co_return Result<std::vector<Expense>>::failure("disk I/O error");
          std::vector<Expense> rows;
          // Both ends are inclusive, and rows keep the ledger's order, oldest first here. The
          // newest-first order seen in the tests is therefore the work of the view model.
          for (const Expense& e : ledger) {
            if (e.date >= start.toMSecsSinceEpoch() && e.date <= end.toMSecsSinceEpoch()) rows.push_back(e);
          }
          co_return Result<std::vector<Expense>>::success(std::move(rows));
        },
        .remove = [this](qint64 id) -> QCoro::Task<Result<Unit>> {
          if (failRemove) co_return Result<Unit>::failure("database is locked");
          std::erase_if(ledger, [id](const Expense& e) { return e.id == id; });
          co_return Result<Unit>::success({});
        },
        .notifyDataChanged = [this] { ++notified; },
        .showMonth = [this](const QDate& month) { shownMonths.push_back(month); },
        .refetchMonth = [this] { ++refetched; },
        .clock = [this] { return now; },
    };
  }

  // Makes March 2026 the current month and March 15 the first future day.
  QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
  std::vector<Expense> ledger{expense(1, "morning", calendar::localDateTime(2026, 3, 10, 8)),
                              expense(2, "evening", calendar::localDateTime(2026, 3, 10, 19)),
                              expense(3, "other day", calendar::localDateTime(2026, 3, 11, 12))};
  std::vector<std::pair<QDateTime, QDateTime>> reads;
  std::vector<QDate> shownMonths;
  ReadGate gate;
  bool failRead = false;
  bool failRemove = false;
  int notified = 0;
  int refetched = 0;
};

TEST_F(CalendarViewModelTest, MonthStepsWrapTheYearClearTheDayAndStopAtTheCurrentMonth) {
  CalendarViewModel model(deps(), QDate(2026, 1, 1));
  model.selectDay(QDate(2026, 1, 5));
  test::nextTurn();
  model.changeMonth(-1);
  EXPECT_EQ(model.state().month, QDate(2025, 12, 1));
  EXPECT_FALSE(model.state().selectedDay);
  EXPECT_EQ(shownMonths, std::vector<QDate>{QDate(2025, 12, 1)});
  EXPECT_TRUE(model.canGoNext());
  model.changeMonth(1);
  model.changeMonth(1);
  model.changeMonth(1);
  EXPECT_EQ(model.state().month, QDate(2026, 3, 1));
  EXPECT_FALSE(model.canGoNext());

  // A month chosen elsewhere keeps the selected day.
  model.selectDay(QDate(2026, 3, 10));
  model.monthChanged(QDate(2026, 2, 1));
  EXPECT_EQ(model.state().month, QDate(2026, 2, 1));
  EXPECT_EQ(model.state().selectedDay, QDate(2026, 3, 10));
}

TEST_F(CalendarViewModelTest, ADayReadsItsWholeDayNewestFirstAndFutureDaysAreInert) {
  CalendarViewModel model(deps(), QDate(2026, 3, 1));
  model.selectDay(QDate(2026, 3, 15));
  EXPECT_FALSE(model.state().selectedDay);
  EXPECT_TRUE(reads.empty());

  model.selectDay(QDate(2026, 3, 10));
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].first, calendar::localDateTime(2026, 3, 10));
  EXPECT_EQ(reads[0].second, calendar::localDateTime(2026, 3, 10, 23, 59, 59));
  const CalendarDayList& list = model.state().dayList;
  ASSERT_TRUE(list.loaded);
  ASSERT_EQ(list.expenses.size(), 2u);
  EXPECT_EQ(list.expenses[0].store, "evening");
  EXPECT_EQ(list.total(), 2000);
}

// Reads may finish out of order: only the newest sets the list; an older one that ends later
// is dropped.
TEST_F(CalendarViewModelTest, OnlyTheNewestDayReadSetsTheList) {
  CalendarViewModel model(deps(), QDate(2026, 3, 1));
  gate.closed = true;
  model.selectDay(QDate(2026, 3, 10));
  model.selectDay(QDate(2026, 3, 11));
  ASSERT_EQ(gate.waiting.size(), 2u);
  // Lets the later read, for March 11, finish first. The one for March 10 ends afterwards with two
  // expenses, which must not replace the single one shown.
  gate.resume(1);
  EXPECT_EQ(model.state().dayList.day, QDate(2026, 3, 11));
  ASSERT_TRUE(model.state().dayList.loaded);
  gate.resume(0);
  EXPECT_EQ(model.state().dayList.day, QDate(2026, 3, 11));
  ASSERT_EQ(model.state().dayList.expenses.size(), 1u);
  EXPECT_EQ(model.state().dayList.expenses[0].store, "other day");
}

TEST_F(CalendarViewModelTest, GrowingVersionsAndShowingTheTabReadAgain) {
  CalendarViewModel model(deps(), QDate(2026, 3, 1));
  // Neither a first known version nor a falling one counts as new data; only growth, as from 3 to
  // 4, refetches the month.
  model.dataVersionChanged(std::nullopt, 3);
  model.dataVersionChanged(3, 2);
  EXPECT_EQ(refetched, 0);
  model.dataVersionChanged(3, 4);
  EXPECT_EQ(refetched, 1);
  EXPECT_TRUE(reads.empty());  // no day selected

  model.selectDay(QDate(2026, 3, 10));
  model.dataVersionChanged(4, 5);
  model.tabShown();
  // Showing the tab reads the selected day again but does not refetch the month. The three reads
  // come from the selection, the new version and the tab.
  EXPECT_EQ(refetched, 2);
  EXPECT_EQ(reads.size(), 3u);
}

TEST_F(CalendarViewModelTest, FailuresAreSaidAndLogged) {
  CalendarViewModel model(deps(), QDate(2026, 3, 1));
  test::LogCapture logs;
  failRead = true;
  model.selectDay(QDate(2026, 3, 10));
  EXPECT_TRUE(model.state().dayList.loaded);
  EXPECT_TRUE(model.state().dayList.expenses.empty());
  EXPECT_FALSE(model.state().dayList.failureText.isEmpty());
  EXPECT_TRUE(logs.contains("the day's expenses could not be read"));

  failRemove = true;
  // Starts as true so that the false expected below can only come from the call.
  bool removed = true;
  test::runUntilFinished([&]() -> QCoro::Task<> { removed = (co_await model.deleteExpense(1)).isSuccess(); });
  EXPECT_FALSE(removed);
  EXPECT_EQ(notified, 0);
  EXPECT_TRUE(logs.contains("the expense could not be deleted"));

  failRemove = false;
  // The failed attempt left expense 1 in the ledger, so the same id can be deleted now. Only this
  // success is announced, which brings notified to 1.
  test::runUntilFinished([&]() -> QCoro::Task<> { removed = (co_await model.deleteExpense(1)).isSuccess(); });
  EXPECT_TRUE(removed);
  EXPECT_EQ(notified, 1);
}

}  // namespace
}  // namespace brumelo
