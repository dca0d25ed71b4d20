/*
 * Drives the view model through intents while a fake source holds every read open until the test
 * answers it. This lets the tests choose the order of answers and check that late ones are
 * dropped. An intent makes the model call the source, the call is recorded in weeks or days, and
 * answer() lets it finish, after which the new state can be read from the model or from the
 * published list. The clock is fixed just after a daylight saving change, so week steps measured
 * in hours would miss midnight.
 */
#include "features/statistics/presentation/weekly_summary_view_model.h"

#include <QCoroSignal>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/async.h"
#include "core/calendar.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

using calendar::localDateTime;

// Answers each read only when the test says so, in any order.
class GatedSource : public WeeklySummarySource {
 public:
  // One pending read. The coroutine and the test share it, so the timer that wakes the coroutine
  // lives as long as either of them needs it.
  struct Call {
    QDateTime at;
    std::shared_ptr<QTimer> gate = std::make_shared<QTimer>();
    bool failed = false;
  };

  // Suspends until the gate fires and reads the failed flag only afterwards, so the test can
  // decide the outcome late. The date is taken by value because a reference could dangle across
  // the suspension. It is echoed in the entity, which lets a test tell whose answer is shown.
  QCoro::Task<Result<WeeklySummaryEntity>> summary(QDateTime weekStart) override {
    auto call = open(weeks, weekStart);
    co_await qCoro(call->gate.get(), &QTimer::timeout);
    if (call->failed) co_return Result<WeeklySummaryEntity>::failure("disk gone");
    WeeklySummaryEntity entity;
    entity.weekStart = weekStart;
    co_return Result<WeeklySummaryEntity>::success(entity);
  }
  QCoro::Task<Result<std::vector<Expense>>> dayExpenses(QDateTime date) override {
    auto call = open(days, date);
    co_await qCoro(call->gate.get(), &QTimer::timeout);
    if (call->failed) co_return Result<std::vector<Expense>>::failure("disk gone");
    Expense expense;
    // The store name carries the requested date, so the test can see which day's read filled the
    // sheet.
    expense.store = date.toString(Qt::ISODate);
    co_return Result<std::vector<Expense>>::success({expense});
  }

  // The outcome is set before the timer starts, since the coroutine reads it on waking. The loop
  // then runs until the timer has fired, and one more turn lets the model act on the result.
  static void answer(const std::shared_ptr<Call>& call, bool fail = false) {
    call->failed = fail;
    call->gate->start(0);
    test::runUntil([&] { return !call->gate->isActive(); });
    test::nextTurn();
  }

  std::vector<std::shared_ptr<Call>> weeks;
  std::vector<std::shared_ptr<Call>> days;

 private:
  static std::shared_ptr<Call> open(std::vector<std::shared_ptr<Call>>& calls, const QDateTime& at) {
    auto call = std::make_shared<Call>();
    call->at = at;
    // A repeating timer would stay active after firing, and answer() waits for it to become
    // inactive.
    call->gate->setSingleShot(true);
    calls.push_back(call);
    return call;
  }
};

class WeeklySummaryViewModelTest : public ::testing::Test {
 protected:
  // Listening begins after the model is built, so the state it starts with is not in published.
  WeeklySummaryViewModelTest() {
    model.addListener(
        [this](const WeeklySummaryUiState&, const WeeklySummaryUiState& next) { published.push_back(next); });
  }

  // Returns while the read is still pending, which is what lets a test send another intent before
  // answering the first.
  void send(WeeklySummaryIntent intent) { runGuarded(model.onIntent(std::move(intent))); }
  // Valid only in the loaded state: std::get throws std::bad_variant_access in the loading or
  // error state.
  const WeeklySummaryLoaded& loaded() const { return std::get<WeeklySummaryLoaded>(model.state()); }
  QDateTime shownWeek() const { return loaded().summary.weekStart; }

  test::LogCapture logs;
  test::ZoneScope zone{"America/New_York"};  // clocks went forward on Sunday 8 March 2026
  // Members are built in declaration order, so the zone is already New York when this local time
  // is made.
  QDateTime now = localDateTime(2026, 3, 9, 10);
  std::shared_ptr<GatedSource> source = std::make_shared<GatedSource>();
  // Construction alone starts the first load: a test finds one call in weeks before it sends
  // anything.
  WeeklySummaryViewModel model{source, [this] { return now; }};
  std::vector<WeeklySummaryUiState> published;
};

TEST_F(WeeklySummaryViewModelTest, MovesByCalendarWeeksAndNeverPastThisWeek) {
  ASSERT_EQ(source->weeks.size(), 1u);
  EXPECT_EQ(source->weeks[0]->at, localDateTime(2026, 3, 9));
  GatedSource::answer(source->weeks[0]);
  EXPECT_FALSE(loaded().canNavigateToNext);

  send(NavigateToNextWeek{});  // this week: nothing happens
  EXPECT_EQ(source->weeks.size(), 1u);

  send(NavigateToPreviousWeek{});
  EXPECT_TRUE(std::holds_alternative<WeeklySummaryLoading>(model.state()));
  EXPECT_EQ(source->weeks.back()->at, localDateTime(2026, 3, 2));
  // Seven times 24 hours back across the 23-hour Sunday would give 23:00 on 1 March, so the
  // midnight is checked too.
  EXPECT_EQ(source->weeks.back()->at.time(), QTime(0, 0));
  GatedSource::answer(source->weeks.back());
  EXPECT_TRUE(loaded().canNavigateToNext);

  send(NavigateToPreviousWeek{});
  GatedSource::answer(source->weeks.back());
  send(LoadWeeklySummary{});  // reloads the week shown, two back
  EXPECT_EQ(source->weeks.back()->at, localDateTime(2026, 2, 23));
  GatedSource::answer(source->weeks.back(), true);
  ASSERT_TRUE(std::holds_alternative<WeeklySummaryError>(model.state()));
  EXPECT_EQ(std::get<WeeklySummaryError>(model.state()).failure.message, "disk gone");
  EXPECT_TRUE(logs.contains("Weekly summary of 2026-02-23 failed: disk gone"));

  // The failed load leaves the position at 23 February, so two steps forward, through 2 March,
  // reach this week again.
  send(NavigateToNextWeek{});
  GatedSource::answer(source->weeks.back());
  send(NavigateToNextWeek{});
  GatedSource::answer(source->weeks.back());
  EXPECT_EQ(shownWeek(), localDateTime(2026, 3, 9));
  EXPECT_FALSE(loaded().canNavigateToNext);

  send(NavigateToPreviousWeek{});
  GatedSource::answer(source->weeks.back());
  // The intent carries 10:00 on Monday, yet the source must be asked for that week's midnight.
  send(NavigateToWeek{now});
  GatedSource::answer(source->weeks.back());
  EXPECT_EQ(shownWeek(), localDateTime(2026, 3, 9));
}

TEST_F(WeeklySummaryViewModelTest, OnlyTheNewestLoadIsShown) {
  GatedSource::answer(source->weeks[0]);
  send(NavigateToPreviousWeek{});
  send(NavigateToPreviousWeek{});
  // The first load plus two moves. The second move counts from 2 March although that week has not
  // been answered, so it asks for 23 February.
  ASSERT_EQ(source->weeks.size(), 3u);
  GatedSource::answer(source->weeks[2]);
  EXPECT_EQ(shownWeek(), localDateTime(2026, 2, 23));
  const std::size_t seen = published.size();
  GatedSource::answer(source->weeks[1]);  // the older week answers last and is dropped
  EXPECT_EQ(shownWeek(), localDateTime(2026, 2, 23));
  EXPECT_EQ(published.size(), seen);
}

TEST_F(WeeklySummaryViewModelTest, DayReadsOpenTheSheetAndStaleOnesAreDropped) {
  send(TapDailyBar{1, localDateTime(2026, 3, 10)});  // while loading: ignored
  EXPECT_TRUE(source->days.empty());
  GatedSource::answer(source->weeks[0]);

  send(TapDailyBar{1, localDateTime(2026, 3, 10)});
  send(TapDailyBar{2, localDateTime(2026, 3, 11)});
  ASSERT_EQ(source->days.size(), 2u);
  GatedSource::answer(source->days[1]);
  // Answered after the newer pick, this read must not replace its day or its expenses.
  GatedSource::answer(source->days[0]);  // superseded by the second pick
  EXPECT_TRUE(loaded().showDailyBottomSheet);
  EXPECT_EQ(loaded().selectedDayIndex, 2);
  ASSERT_EQ(loaded().selectedDayExpenses->size(), 1u);
  EXPECT_EQ(loaded().selectedDayExpenses->front().store, localDateTime(2026, 3, 11).toString(Qt::ISODate));

  // The same pick again publishes an equal state all the same.
  const std::size_t seen = published.size();
  send(TapDailyBar{2, localDateTime(2026, 3, 11)});
  GatedSource::answer(source->days.back());
  // Without a state published for the repeated pick, the size would stay at seen, and listeners
  // would not hear of it.
  EXPECT_EQ(published.size(), seen + 1);
  EXPECT_EQ(published.back(), published[seen - 1]);

  // A failed read opens the sheet as a day without spending.
  send(TapDailyBar{3, localDateTime(2026, 3, 12)});
  GatedSource::answer(source->days.back(), true);
  EXPECT_TRUE(loaded().showDailyBottomSheet);
  // A failed read yields an empty list, which differs from the nullopt that means no day is
  // picked.
  EXPECT_EQ(loaded().selectedDayExpenses, std::vector<Expense>{});
  EXPECT_TRUE(logs.contains("Expenses of 2026-03-12 failed: disk gone"));

  // Closing drops a read still running, so the sheet does not come back.
  send(TapDailyBar{4, localDateTime(2026, 3, 13)});
  send(CloseDailyBottomSheet{});
  GatedSource::answer(source->days.back());
  EXPECT_FALSE(loaded().showDailyBottomSheet);
  EXPECT_EQ(loaded().selectedDayIndex, std::nullopt);
  EXPECT_EQ(loaded().selectedDayExpenses, std::nullopt);
}

}  // namespace
}  // namespace brumelo
