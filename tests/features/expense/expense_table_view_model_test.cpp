/*
 * These tests cover the expense table from its pure parts up to its view model. They start with
 * the dates a period stands for, then the filtering and sorting of rows already read, then the
 * local day of each row. The view model tests run on the fixture's fake dependencies: a ledger
 * held in memory, a fixed clock, switches for failing reads and deletes, and a gate that can hold
 * a read open. The last test reads through the real repository instead, to check the bounds of the
 * widest period.
 */
#include "features/expense/presentation/expense_table_view_model.h"

#include <gtest/gtest.h>

#include <coroutine>

#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/presentation/expense_table_period.h"
#include "expense_results_support.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

using test::ReadGate;
using test::storesOf;

// Built in local time because periods and days are compared by the local calendar. Without a time
// it means midnight, the first moment of a day.
QDateTime tableTime(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

// The default date is noon on 10 March 2026. The row keeps its date as milliseconds since the
// epoch, so the zone in force when the QDateTime is converted decides the stored value.
Expense tableExpense(qint64 id, const QString& store, double amount, const QString& category = "food",
                     std::optional<QString> memo = std::nullopt, QDateTime date = tableTime(2026, 3, 10, 12)) {
  Expense e;
  e.id = id;
  e.store = store;
  e.amount = amount;
  e.categoryId = category;
  e.memo = std::move(memo);
  e.date = date.toMSecsSinceEpoch();
  return e;
}

// Ranges run from the first day's midnight to the last day's 23:59:59. The last three months are
// the current month plus the three before it: 20 January 2026 gives 1 October 2025 to 31 January
// 2026. The 31 March case starts on 1 December, so the length of the months between must not shift
// the start. A custom period with no dates given falls back to the current month.
TEST(ExpenseTablePeriodTest, BoundsByCalendarMonth) {
  const struct {
    QDateTime now;
    PeriodFilter filter;
    QDateTime start;
    QDateTime end;
  } cases[] = {
      {tableTime(2026, 1, 20, 9), PeriodFilter::thisMonth, tableTime(2026, 1, 1), tableTime(2026, 1, 31, 23, 59, 59)},
      {tableTime(2026, 1, 20, 9), PeriodFilter::lastMonth, tableTime(2025, 12, 1), tableTime(2025, 12, 31, 23, 59, 59)},
      {tableTime(2026, 1, 20, 9), PeriodFilter::last3Months, tableTime(2025, 10, 1),
       tableTime(2026, 1, 31, 23, 59, 59)},
      {tableTime(2026, 3, 31, 23), PeriodFilter::last3Months, tableTime(2025, 12, 1),
       tableTime(2026, 3, 31, 23, 59, 59)},
      {tableTime(2026, 3, 1), PeriodFilter::lastMonth, tableTime(2026, 2, 1), tableTime(2026, 2, 28, 23, 59, 59)},
      {tableTime(2026, 3, 1), PeriodFilter::all, tableTime(2020, 1, 1), tableTime(2099, 12, 31, 23, 59, 59)},
      {tableTime(2026, 3, 1), PeriodFilter::custom, tableTime(2026, 3, 1), tableTime(2026, 3, 31, 23, 59, 59)},
  };
  for (const auto& c : cases) {
    const calendar::ClosedRange range = expenseTablePeriodRange(c.filter, c.now);
    EXPECT_EQ(range.start, c.start) << periodFilterText(c.filter).toStdString() << c.now.toString().toStdString();
    EXPECT_EQ(range.end, c.end) << periodFilterText(c.filter).toStdString() << c.now.toString().toStdString();
  }
  // Dates that were picked come back unchanged: the end stays at midnight on 9 May and is not
  // stretched to the end of that day.
  const calendar::ClosedRange picked = expenseTablePeriodRange(PeriodFilter::custom, tableTime(2026, 3, 1),
                                                               tableTime(2025, 5, 2), tableTime(2025, 5, 9));
  EXPECT_EQ(picked, (calendar::ClosedRange{tableTime(2025, 5, 2), tableTime(2025, 5, 9)}));
}

// The rows are deliberately not in date order, so a result that merely kept the read order would
// fail the first case.
TEST(ExpenseTableRowsTest, FiltersAndSortsOnTypedFields) {
  const ExpenseTableRows rows({
      tableExpense(1, "Cafe Mocha", 4500, "cafe", "with Mina", tableTime(2026, 3, 3)),
      tableExpense(2, "mart", 12000, "food", std::nullopt, tableTime(2026, 3, 5)),
      tableExpense(3, "100% 환불_센터", 800, "food", "a\\b", tableTime(2026, 3, 1)),
      tableExpense(4, "Bakery", 4500.5, "food", "CAFE latte", tableTime(2026, 3, 4)),
      tableExpense(5, "1000 환불 센터", 100, "food", std::nullopt, tableTime(2026, 3, 2)),
  });
  // select() answers with indexes into expenses(), in display order. They are turned into store
  // names so that a failure is readable.
  const auto stores = [&](ExpenseTableQuery query) {
    QStringList out;
    for (int i : rows.select(query)) out << rows.expenses()[static_cast<std::size_t>(i)].store;
    return out;
  };
  // The two stores starting with 100 show that the text is no pattern: as a wildcard, the percent
  // sign in "0%" or the underscore in "불_" would find the "1000" row as well. In the amount cases
  // 4500.5 ranks above 4500, so the fraction counts. By code unit lower case sorts after capitals,
  // which puts "mart" first when descending, and '0' sorts after '%', which puts "1000" before
  // "100%".
  const struct {
    const char* name;
    ExpenseTableQuery query;
    QStringList expected;
  } cases[] = {
      {"blank query keeps all, newest first",
       {"   "},
       {"mart", "Bakery", "Cafe Mocha", "1000 환불 센터", "100% 환불_센터"}},
      {"capitals find lower case, store or memo", {"  CAFE "}, {"Bakery", "Cafe Mocha"}},
      {"no memo and no store match is dropped", {"mina"}, {"Cafe Mocha"}},
      {"category beats text", {"cafe", {"food"}}, {"Bakery"}},
      {"percent is literal", {"0%"}, {"100% 환불_센터"}},
      {"underscore is literal", {"불_"}, {"100% 환불_센터"}},
      {"backslash is literal", {"a\\b"}, {"100% 환불_센터"}},
      {"amount descending, ties keep read order",
       {"", {}, SortOption::amount},
       {"mart", "Bakery", "Cafe Mocha", "100% 환불_센터", "1000 환불 센터"}},
      {"amount ascending",
       {"", {}, SortOption::amount, true},
       {"1000 환불 센터", "100% 환불_센터", "Cafe Mocha", "Bakery", "mart"}},
      {"store by code unit, descending",
       {"", {}, SortOption::store},
       {"mart", "Cafe Mocha", "Bakery", "1000 환불 센터", "100% 환불_센터"}},
  };
  for (const auto& c : cases) EXPECT_EQ(stores(c.query), c.expected) << c.name;
}

// A day found by counting 24-hour steps would drift here: midnight on 2 November comes 25 hours
// after midnight on 1 November, while 8 March lasts only 23 hours.
TEST(ExpenseTableRowsTest, LocalDaysAcrossDaylightSavingAndGapsInReadOrder) {
  // The zone has to be set before the times are built, since they are local times and take their
  // offset from it.
  test::ZoneScope zone("America/New_York");  // forward on 8 March 2026, back on 1 November 2026
  // Newest first, as a read gives them: neighbouring days, a skipped day, a day that is 23 or 25
  // hours long, and one row out of order.
  const std::vector<QDateTime> times = {
      tableTime(2026, 11, 2, 0, 0),  tableTime(2026, 11, 1, 23, 59), tableTime(2026, 11, 1, 1, 30),
      tableTime(2026, 11, 1, 0, 0),  tableTime(2026, 10, 30, 12),    tableTime(2026, 3, 9, 0, 30),
      tableTime(2026, 3, 8, 23, 30), tableTime(2026, 3, 8, 3, 0),    tableTime(2026, 3, 8, 0, 10),
      tableTime(2026, 3, 7, 23, 59), tableTime(2026, 3, 10, 8),      tableTime(2026, 3, 5, 12),
  };
  std::vector<Expense> expenses;
  for (const QDateTime& time : times) expenses.push_back(tableExpense(1, "s", 1, "food", std::nullopt, time));
  const ExpenseTableRows rows(expenses);
  ASSERT_EQ(rows.localDays().size(), times.size());
  // localDays() runs parallel to the rows: entry i is the day of row i, also for the row that is
  // out of order.
  for (std::size_t i = 0; i < times.size(); ++i) {
    EXPECT_EQ(rows.localDays()[i], times[i].date()) << times[i].toString(Qt::ISODate).toStdString();
  }
}

// Holds the fake world behind the view model. The dependencies capture the fixture itself, so a
// test can change the ledger or a switch after the view model is built and the next call sees it.
class ExpenseTableViewModelTest : public ::testing::Test {
 protected:
  // The clock stands at 15 March 2026, so this month holds ids 1 to 3, while "old" shows up only
  // in a range that reaches February.
  std::vector<Expense> ledger{
      tableExpense(1, "a", 1000, "food", std::nullopt, tableTime(2026, 3, 10)),
      tableExpense(2, "b", 2000, "cafe", std::nullopt, tableTime(2026, 3, 9)),
      tableExpense(3, "c", 3000, "food", std::nullopt, tableTime(2026, 3, 8)),
      tableExpense(4, "old", 9000, "food", std::nullopt, tableTime(2026, 2, 8)),
  };
  int reads = 0;
  bool failReads = false;
  // Ids whose delete answers with a failure; such a row stays in the ledger and is not added to
  // the deleted list.
  QSet<qint64> failingDeletes;
  std::vector<qint64> deleted;
  int notified = 0;
  ReadGate gate;

  // Returns a view model whose first search has finished, so each test begins with one read
  // already counted.
  std::shared_ptr<ExpenseTableViewModel> makeViewModel() {
    ExpenseTableViewModel::Dependencies deps{
        .read = [this](QDateTime start, QDateTime end) -> QCoro::Task<Result<std::vector<Expense>>> {
          // Counted before the gate, so a read that is still suspended counts too.
          ++reads;
          // With the gate closed the read waits here until the test resumes it. The failure switch
          // and the ledger are looked at only afterwards, so they count as they stand at that
          // moment.
          co_await ReadGate::Pass{&gate};
          if (failReads) co_return Result<std::vector<Expense>>::failure("read failed");
          std::vector<Expense> found;
          for (const Expense& e : ledger) {
            const QDateTime date = QDateTime::fromMSecsSinceEpoch(e.date);
            // Both ends belong to the range, as in the closed ranges that the periods give.
            if (date >= start && date <= end) found.push_back(e);
          }
          co_return Result<std::vector<Expense>>::success(found);
        },
        .loadCategories = []() -> QCoro::Task<std::vector<Category>> {
          std::vector<Category> listed(2);
          listed[0].id = "food";
          listed[1].id = "cafe";
          co_return listed;
        },
        .remove = [this](qint64 id) -> QCoro::Task<Result<Unit>> {
          if (failingDeletes.contains(id)) co_return Result<Unit>::failure("no");
          deleted.push_back(id);
          std::erase_if(ledger, [id](const Expense& e) { return e.id == id; });
          co_return Result<Unit>::success({});
        },
        .notifyDataChanged = [this] { ++notified; },
        .clock = [] { return tableTime(2026, 3, 15, 12); },
    };
    auto vm = std::make_shared<ExpenseTableViewModel>(std::move(deps));
    test::runUntilFinished([&] { return vm->start(); });
    return vm;
  }
};

TEST_F(ExpenseTableViewModelTest, OpensOnThisMonthByDateDescendingAndReadsOnlyWhenTheRangeOrDataChange) {
  auto vm = makeViewModel();
  EXPECT_EQ(storesOf(vm->state().searchResults), (QStringList{"a", "b", "c"}));
  EXPECT_FALSE(vm->state().isLoading);
  EXPECT_EQ(reads, 1);

  // Search text, sort and category work on the rows already held, which is why the read count
  // stays at 1.
  vm->setSearchText("b");
  vm->chooseSort(SortOption::amount);
  vm->toggleCategory("cafe");
  EXPECT_EQ(storesOf(vm->state().searchResults), (QStringList{"b"}));
  vm->choosePeriod(PeriodFilter::thisMonth);  // the same range: nothing to read
  EXPECT_EQ(reads, 1);

  vm->dataVersionChanged(std::nullopt, 5);  // no previous value: nothing
  vm->dataVersionChanged(5, 4);             // a decrease: nothing
  EXPECT_EQ(reads, 1);
  // The new row passes the filters still in force, text "b" and category "cafe". With amounts
  // descending, 2000 comes before its 500.
  ledger.push_back(tableExpense(9, "bb", 500, "cafe", std::nullopt, tableTime(2026, 3, 11)));
  vm->dataVersionChanged(5, 6);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(storesOf(vm->state().searchResults), (QStringList{"b", "bb"}));

  // A failed read empties the results and ends the loading state, so rows of the previous range
  // are not shown under the new one.
  failReads = true;
  vm->choosePeriod(PeriodFilter::all);
  EXPECT_EQ(reads, 3);
  EXPECT_TRUE(vm->state().searchResults.isEmpty());
  EXPECT_FALSE(vm->state().isLoading);
  failReads = false;
  vm->setSearchText("");  // any change after a failed read reads again
  EXPECT_EQ(reads, 4);
  // The category is still "cafe" and the period covers everything, which leaves "b" and "bb".
  EXPECT_EQ(vm->state().searchResults.size(), 2);
}

TEST_F(ExpenseTableViewModelTest, FilterOperationsChangeTheStateAsTheUserExpects) {
  auto vm = makeViewModel();
  vm->chooseSort(SortOption::amount);
  EXPECT_EQ(storesOf(vm->state().searchResults), (QStringList{"c", "b", "a"}));
  vm->chooseSort(SortOption::amount);  // the same option flips the direction
  EXPECT_EQ(storesOf(vm->state().searchResults), (QStringList{"a", "b", "c"}));
  vm->chooseSort(SortOption::store);  // another option keeps it
  EXPECT_TRUE(vm->state().isAscending);

  // An end at midnight on 28 February is late enough here, as "old" is dated 8 February.
  vm->chooseCustomRange(tableTime(2026, 2, 1), tableTime(2026, 2, 28));
  EXPECT_EQ(storesOf(vm->state().searchResults), (QStringList{"old"}));
  vm->choosePeriod(PeriodFilter::thisMonth);
  EXPECT_EQ(vm->state().customStartDate, std::nullopt);
  EXPECT_EQ(vm->state().customEndDate, std::nullopt);

  vm->toggleSelectMode();
  vm->toggleSelection(2);
  // The order matters: "cafe" keeps row 2 in the results, and adding "food" only widens them. With
  // "food" alone row 2 would be filtered out and would leave the selection.
  vm->toggleCategory("cafe");
  vm->toggleCategory("food");
  vm->resetFilters();  // select mode and the selection stay
  EXPECT_TRUE(vm->state().isSelectMode);
  EXPECT_EQ(vm->state().selectedIds, QList<qint64>{2});
  EXPECT_TRUE(vm->state().selectedCategoryIds.isEmpty());
  // The reset also turns the direction back to descending, although it was ascending under the
  // store sort.
  EXPECT_EQ(vm->state().sortOption, SortOption::date);
  EXPECT_FALSE(vm->state().isAscending);

  vm->selectAll();  // some selected: all
  EXPECT_EQ(vm->state().selectedIds, (QList<qint64>{1, 2, 3}));
  EXPECT_TRUE(vm->state().allResultsSelected());
  vm->selectAll();  // all selected: none
  EXPECT_TRUE(vm->state().selectedIds.isEmpty());
  vm->toggleSelection(3);
  vm->toggleSelectMode();
  vm->toggleSelectMode();  // entering again starts with nothing selected
  EXPECT_TRUE(vm->state().selectedIds.isEmpty());
}

TEST_F(ExpenseTableViewModelTest, OnlyTheNewestOfOverlappingSearchesSetsResultsAndClearsLoading) {
  auto vm = makeViewModel();
  // Closed only after the first search is done; otherwise makeViewModel() would wait for a read
  // that nobody resumes.
  gate.closed = true;
  vm->choosePeriod(PeriodFilter::lastMonth);  // older search, suspended in its read
  vm->choosePeriod(PeriodFilter::all);        // newer search, suspended too
  ASSERT_EQ(gate.waiting.size(), 2u);
  gate.resume(1);
  EXPECT_EQ(storesOf(vm->state().searchResults), (QStringList{"a", "b", "c", "old"}));
  EXPECT_FALSE(vm->state().isLoading);
  gate.resume(0);  // the overtaken search finishes last and writes nothing
  EXPECT_EQ(storesOf(vm->state().searchResults), (QStringList{"a", "b", "c", "old"}));

  // Resuming leaves the entries in the list, so it is emptied to let the next two reads be number
  // 0 and 1 again.
  gate.waiting.clear();
  vm->choosePeriod(PeriodFilter::lastMonth);
  vm->setSearchText("x");  // the newer search reads again: the rows held are of another range
  gate.resume(0);
  EXPECT_TRUE(vm->state().isLoading);  // the older one finished, the newer still runs
  gate.resume(1);
  EXPECT_FALSE(vm->state().isLoading);
}

TEST_F(ExpenseTableViewModelTest, ASelectedRowFilteredOutIsNeitherCountedNorDeleted) {
  auto vm = makeViewModel();
  vm->toggleSelectMode();
  vm->toggleSelection(2);
  vm->toggleSelection(1);
  // Only store "a" contains the text, so row 2 drops out of the selection and the one row left
  // counts as all results selected.
  vm->setSearchText("a");
  EXPECT_EQ(vm->state().selectedIds, QList<qint64>{1});
  EXPECT_TRUE(vm->state().allResultsSelected());

  BulkDeleteOutcome outcome;
  test::runUntilFinished([&]() -> QCoro::Task<> { outcome = co_await vm->deleteSelected(); });
  // The outcome holds the number deleted, then the number failed.
  EXPECT_EQ(outcome, (BulkDeleteOutcome{1, 0}));
  EXPECT_EQ(deleted, std::vector<qint64>{1});
  EXPECT_EQ(notified, 1);
}

TEST_F(ExpenseTableViewModelTest, BulkDeleteGoesOnPastAFailureAndLeavesSelectMode) {
  auto vm = makeViewModel();
  failingDeletes = {2};
  vm->toggleSelectMode();
  for (qint64 id : {3, 2, 1}) vm->toggleSelection(id);
  BulkDeleteOutcome outcome;
  test::runUntilFinished([&]() -> QCoro::Task<> { outcome = co_await vm->deleteSelected(); });
  EXPECT_EQ(outcome, (BulkDeleteOutcome{2, 1}));
  EXPECT_EQ(deleted, (std::vector<qint64>{3, 1}));  // in the order of selection
  EXPECT_FALSE(vm->state().isSelectMode);
  EXPECT_TRUE(vm->state().selectedIds.isEmpty());
  // The fake notification only counts calls, so the test itself reports the rise in version that
  // makes the view model read again.
  vm->dataVersionChanged(0, 1);
  EXPECT_EQ(storesOf(vm->state().searchResults), QStringList{"b"});  // the failed row is shown again
}

class ExpenseTableLedgerTest : public test::LedgerTest {};

TEST_F(ExpenseTableLedgerTest, AllLeavesOutTheDaysBefore2020AndAfter2099) {
  auto repository = container().read(expenseRepositoryProvider);
  for (const QDateTime& date : {tableTime(2019, 12, 31, 23, 59, 59), tableTime(2020, 1, 1),
                                tableTime(2099, 12, 31, 23, 59), tableTime(2100, 1, 1)}) {
    Expense e = tableExpense(0, date.toString("yyyy-MM-dd"), 1, "food", std::nullopt, date);
    // The helper's id of 0 is cleared, so the row is saved as one that has no id yet.
    e.id.reset();
    ASSERT_TRUE(repository->save(e).isSuccess());
  }
  // The view model belongs to the container and the test has only a pointer to it, so this
  // listener is held for as long as the pointer is used.
  const auto keep =
      container().listen(expenseTableViewModelProvider, [](const ExpenseTableState*, const ExpenseTableState&) {});
  ExpenseTableViewModel* vm = &container().read(expenseTableViewModelProvider.notifier);
  test::runUntilFinished([&] { return vm->start(); });
  vm->choosePeriod(PeriodFilter::all);
  EXPECT_EQ(storesOf(vm->state().searchResults), (QStringList{"2099-12-31", "2020-01-01"}));
}

}  // namespace
}  // namespace brumelo
