#include "features/expense_list/presentation/expense_list_view_model.h"

#include <gtest/gtest.h>

#include "core/overloaded.h"
#include "features/budget/data/budget_repository.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense_list/presentation/expense_list_providers.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"
#include "support/zone_scope.h"
#include "l10n/failure_text.h"

#include "core/calendar.h"

namespace brumelo {
namespace {

namespace ls = expense_list_state;

// Noon by default, so a row given only a date lies well away from either midnight.
QDateTime weekTime(int y, int m, int d, int h = 12, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

// Answers only for a month's budget; the other calls fail, so a test can't come to depend on them
// unnoticed.
class MonthBudgets : public BudgetRepository {
 public:
  std::map<std::pair<int, int>, qint64> amounts;
  Result<std::optional<BudgetEntity>> getCurrent() override {
    return Result<std::optional<BudgetEntity>>::failure("x");
  }
  Result<Unit> save(const BudgetEntity&) override { return Result<Unit>::failure("x"); }
  Result<Unit> update(const BudgetEntity&) override { return Result<Unit>::failure("x"); }
  Result<qint64> getBudgetForMonth(int year, int month) override {
    const auto it = amounts.find({year, month});
    // A month with no entry is a failure and not a budget of 0, which lets a test see how a
    // missing budget is handled.
    if (it == amounts.end()) return Result<qint64>::failure("no budget");
    return Result<qint64>::success(it->second);
  }
};

class ExpenseListViewModelTest : public test::LedgerTest {
 protected:
  std::shared_ptr<MonthBudgets> budgets = std::make_shared<MonthBudgets>();

  void save(const QString& store, double amount, const QDateTime& date,
            const std::function<void(Expense&)>& edit = {}) {
    Expense e;
    e.store = store;
    e.amount = amount;
    e.categoryId = "food";
    e.date = date.toMSecsSinceEpoch();
    // Applied last, so a test can override any of the defaults above.
    if (edit) edit(e);
    ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(e).isSuccess());
  }

  // The clock always gives the same now, which decides what counts as today whatever day the test
  // runs. Without a fixed expense service the view model is given null for it.
  std::shared_ptr<ExpenseListViewModel> load(const QDate& sunday, const QDateTime& now,
                                             std::shared_ptr<FixedExpenseService> fixed = nullptr) {
    auto vm = std::make_shared<ExpenseListViewModel>(
        container().read(expenseRepositoryProvider), budgets, fixed, container().read(categoryServiceProvider),
        calendar::startOfDay(sunday), [now] { return now; }, false);
    test::runUntilFinished([&] { return vm->onIntent(LoadExpenses{}); });
    return vm;
  }

  static QList<QDate> groupDays(const ExpenseListUiState& state) {
    QList<QDate> days;
    // Any state but Loaded gives an empty list.
    if (const auto* loaded = std::get_if<ls::Loaded>(&state)) {
      for (const ExpenseGroup& group : loaded->expenseGroups) days << group.date.date();
    }
    return days;
  }
};

TEST_F(ExpenseListViewModelTest, AllowanceSpreadsWhatRemainsOfTheBudgetOverTheRemainingDays) {
  // A 30-day month: 300,000 budget, 50,000 fixed, 100,000 spent on days 1 to 9.
  budgets->amounts[{2026, 4}] = 300000;
  auto fixed = container().read(fixedExpenseServiceProvider);
  ASSERT_TRUE(fixed->addFixedExpense({.name = "월세", .amount = 50000, .isExcludedFromBudget = false}).isSuccess());
  save("a", 60000, weekTime(2026, 4, 2));
  save("b", 40000, weekTime(2026, 4, 9));
  // This row and the next are large on purpose: if either counted as spending, the allowances
  // below would be far off.
  save("fixed", 99999, weekTime(2026, 4, 3), [](Expense& e) { e.isFixedExpense = true; });
  save("excluded", 99999, weekTime(2026, 4, 4), [](Expense& e) { e.isExcludedFromBudget = true; });
  save("today", 5000, weekTime(2026, 4, 10));
  auto vm = load(QDate(2026, 4, 5), weekTime(2026, 4, 11), fixed);

  // Each allowance takes off what was spent before that day and is rounded to the nearest whole:
  // 150,000 / 21 is 7142.86, so 7143. On the 30th the 5,000 of the 10th counts as well: 300,000 −
  // 50,000 − 105,000 = 145,000.
  const struct {
    QDate day;
    qint64 allowance;
  } cases[] = {
      {{2026, 4, 10}, 7143},    // (300,000 − 50,000 − 100,000) / 21; the day's own spending not subtracted
      {{2026, 4, 1}, 8333},     // (300,000 − 50,000) / 30
      {{2026, 4, 30}, 145000},  // the last day divides by 1
      {{2026, 5, 1}, 0},        // no budget found: 0, never negative
  };
  for (const auto& c : cases) EXPECT_EQ(vm->dailyAllowance(c.day), c.allowance) << c.day.toString().toStdString();

  const auto& loaded = std::get<ls::Loaded>(vm->state());
  const auto tenth = std::find_if(loaded.expenseGroups.begin(), loaded.expenseGroups.end(),
                                  [](const ExpenseGroup& g) { return g.date.date() == QDate(2026, 4, 10); });
  ASSERT_NE(tenth, loaded.expenseGroups.end());
  EXPECT_EQ(tenth->dailyBudget, 7143);
  EXPECT_EQ(tenth->totalAmount, 5000);
}

TEST_F(ExpenseListViewModelTest, DaysUpToTodayAreGroupsNewestFirstAndLaterDaysOnlyWithExpenses) {
  // Sunday 8 March 2026 to Saturday 14 March; today is Wednesday the 11th.
  save("saturday", 3000, weekTime(2026, 3, 14, 9));
  save("tuesday", 1000, weekTime(2026, 3, 10, 8));
  save("tuesday later", 2000, weekTime(2026, 3, 10, 20));
  // Half a second before the week begins, to test its lower edge.
  save("before the week", 500, weekTime(2026, 3, 7, 23, 59).addSecs(59).addMSecs(500));
  save("fixed", 700, weekTime(2026, 3, 10), [](Expense& e) { e.isFixedExpense = true; });
  save("excluded", 900, weekTime(2026, 3, 10), [](Expense& e) { e.isExcludedFromBudget = true; });
  auto vm = load(QDate(2026, 3, 8), weekTime(2026, 3, 11, 10));
  // The 12th and 13th are after today and have no expenses, so they get no group; the 14th has one
  // and does. The 11th, 9th and 8th are shown without any.
  EXPECT_EQ(groupDays(vm->state()),
            (QList<QDate>{{2026, 3, 14}, {2026, 3, 11}, {2026, 3, 10}, {2026, 3, 9}, {2026, 3, 8}}));
  const auto& loaded = std::get<ls::Loaded>(vm->state());
  const ExpenseGroup& tuesday = loaded.expenseGroups[2];
  ASSERT_EQ(tuesday.expenses.size(), 4u);
  EXPECT_EQ(tuesday.expenses[0].store, "tuesday later");
  // 1,000 + 2,000 + 700 for the fixed row; the budget amount on the next line leaves out the 700
  // too.
  EXPECT_EQ(tuesday.totalAmount, 3700);                   // excluded left out
  EXPECT_EQ(tuesday.budgetAmount, 3000);                  // fixed and excluded left out
  EXPECT_TRUE(loaded.expenseGroups[4].expenses.empty());  // the 23:59:59.5 of the Saturday before is in no group
  // The day data covers the whole week, though only five days have a group.
  EXPECT_EQ(loaded.weeklyDayData.size(), 7u);
  EXPECT_EQ(loaded.selectedWeek, calendar::startOfDay(QDate(2026, 3, 8)));

  // A second view model over the same rows, to show that a refresh ends in the same state as a
  // plain load.
  auto refreshed = load(QDate(2026, 3, 8), weekTime(2026, 3, 11, 10));
  test::runUntilFinished([&] { return refreshed->onIntent(RefreshExpenses{}); });
  EXPECT_EQ(refreshed->state(), vm->state());
}

TEST_F(ExpenseListViewModelTest, AWeekWithoutExpensesIsEmptyAndAFailedReadIsAnError) {
  auto vm = load(QDate(2026, 3, 8), weekTime(2026, 3, 11));
  // The days up to today would be groups without expenses, but a week with none at all is Empty
  // instead.
  ASSERT_TRUE(std::holds_alternative<ls::Empty>(vm->state()));
  EXPECT_FALSE(std::get<ls::Empty>(vm->state()).hasActiveFilters);
  EXPECT_TRUE(expenseListUiStateText(vm->state()).startsWith("ExpenseListUiState.empty(hasActiveFilters: false"));

  // Without its table the next read fails, which takes the same view model from Empty to Error.
  db().execute("DROP TABLE expenses");
  test::runUntilFinished([&] { return vm->onIntent(LoadExpenses{}); });
  // The ledger's failure in the user's language.
  EXPECT_EQ(vm->state(), ExpenseListUiState(ls::Error{failureCauseText(FailureCause::other)}));
  EXPECT_EQ(expenseListUiStateText(vm->state()),
            "ExpenseListUiState.error(message: " + failureCauseText(FailureCause::other) + ")");
}

// A fixed total that cannot be read would leave the last one in the allowances: the load fails.
TEST_F(ExpenseListViewModelTest, AnUnreadableFixedTotalFailsTheLoadInsteadOfKeepingTheLastOne) {
  budgets->amounts[{2026, 4}] = 300000;
  auto fixed = container().read(fixedExpenseServiceProvider);
  ASSERT_TRUE(fixed->addFixedExpense({.name = "월세", .amount = 50000, .isExcludedFromBudget = false}).isSuccess());
  save("a", 6000, weekTime(2026, 4, 9));
  auto vm = load(QDate(2026, 4, 5), weekTime(2026, 4, 11), fixed);
  // The first load must succeed, so that there is an earlier fixed total that could wrongly be
  // kept.
  ASSERT_TRUE(std::holds_alternative<ls::Loaded>(vm->state()));

  // The total is now 80,000 but can't be read once the table is renamed. Allowances still based on
  // 50,000 would look right and be wrong.
  ASSERT_TRUE(fixed->addFixedExpense({.name = "보험", .amount = 30000, .isExcludedFromBudget = false}).isSuccess());
  db().execute("ALTER TABLE fixed_expenses RENAME TO fixed_expenses_gone");
  // Opened before the refresh, so that it catches the line the failed read logs.
  test::LogCapture logs;
  test::runUntilFinished([&] { return vm->onIntent(RefreshExpenses{}); });
  EXPECT_EQ(vm->state(), ExpenseListUiState(ls::Error{"Failed to fetch expense list"}));
  EXPECT_TRUE(logs.contains("고정지출 합계 조회 실패"));
}

TEST_F(ExpenseListViewModelTest, TheWeekEndsAtTheMidnightAfterItsLastDayAcrossTheClockFallingBack) {
  // Set before any local time is built, since the conversions below depend on the zone in force.
  test::ZoneScope zone("America/Santiago");
  // Chile leaves summer time in the night of Saturday 4 April 2026: that Saturday has 25 hours.
  // 23:30 of the second, repeated hour (UTC−4), after the fall back.
  const QDateTime lateSaturday = QDateTime(QDate(2026, 4, 5), QTime(3, 30), Qt::UTC).toLocalTime();
  // Confirms that the zone's rules on this machine give the repeated hour; otherwise the rest
  // would prove nothing.
  ASSERT_EQ(lateSaturday.date(), QDate(2026, 4, 4));
  ASSERT_EQ(lateSaturday.time(), QTime(23, 30));
  save("late saturday", 1000, lateSaturday);
  // Half an hour into the next week, to test the upper edge from the other side.
  save("next sunday", 1000, weekTime(2026, 4, 5, 0, 30));
  auto vm = load(QDate(2026, 3, 29), weekTime(2026, 4, 6));
  const QList<QDate> days = groupDays(vm->state());
  ASSERT_FALSE(days.isEmpty());
  // This week lasts 169 hours. An end set 168 hours after its start would fall at 23:00 in the
  // repeated hour and lose the row at 23:30; one set too late would let in Sunday the 5th.
  EXPECT_EQ(days.first(), QDate(2026, 4, 4));
  const auto& saturday = std::get<ls::Loaded>(vm->state()).expenseGroups.front();
  ASSERT_EQ(saturday.expenses.size(), 1u);
  EXPECT_EQ(saturday.expenses[0].store, "late saturday");
}

// Sunday is the edge case: Qt numbers it 7, the last day of a week, while here it opens one.
TEST(SelectedWeekTest, StartsOnTheSundayOfTheWeek) {
  EXPECT_EQ(weekStartingSunday(QDate(2026, 3, 11)).date(), QDate(2026, 3, 8));  // a Wednesday
  EXPECT_EQ(weekStartingSunday(QDate(2026, 3, 8)).date(), QDate(2026, 3, 8));   // a Sunday gives itself
  EXPECT_EQ(weekStartingSunday(QDate(2026, 3, 14)).date(), QDate(2026, 3, 8));  // a Saturday
}

}  // namespace
}  // namespace brumelo
