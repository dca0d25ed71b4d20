/*
 * Checks the expense search from its date arithmetic up to the rows and headings it shows. The
 * period tests pass fixed dates to free functions and compare ranges, picker limits and labels
 * with tables of expected values. The view model tests run on an in-memory ledger in place of the
 * repository: it counts reads, fails on request and can hold a read back, so a test can tell
 * filtering of rows already read from a new read. The last two tests build rows by hand and check
 * the summary and the day headings without a view model.
 */
#include <gtest/gtest.h>

#include <coroutine>
#include <limits>

#include "features/expense/presentation/expense_search_list_model.h"
#include "features/expense/presentation/expense_search_period.h"
#include "features/expense/presentation/expense_search_view_model.h"
#include "expense_results_support.h"
#include "support/event_loop.h"
#include "support/zone_scope.h"

namespace brumelo {
namespace {

using test::ReadGate;
using test::storesOf;

QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
}

// The date is stored as milliseconds since the epoch, so the calendar day it means depends on the
// local zone both here and when it is read back. The defaults give a budgeted food expense, so a
// test names a category or the exclusion where it matters.
Expense searchExpense(qint64 id, const QString& store, double amount, const QDateTime& date,
                      const QString& category = "food", bool excluded = false) {
  Expense e;
  e.id = id;
  e.store = store;
  e.amount = amount;
  e.categoryId = category;
  e.date = date.toMSecsSinceEpoch();
  e.isExcludedFromBudget = excluded;
  return e;
}

Category searchCategory(const QString& id, const QString& name) {
  Category c;
  c.id = id;
  c.name = name;
  c.emoji = id;
  return c;
}

// The clock is passed in, so the expected ranges are fixed dates. Ranges are closed: the last
// second of the final day belongs to them, and a period still running stops at the end of today
// rather than of the month. Custom without dates of its own gives the same range as this month.
TEST(ExpenseSearchPeriodTest, RangesEndTodayAndPresetsNormalise) {
  const QDateTime now = at(2026, 3, 15, 12);
  const QDateTime todayEnd = at(2026, 3, 15, 23, 59, 59);
  const struct {
    PeriodFilter filter;
    QDateTime start;
    QDateTime end;
  } cases[] = {
      {PeriodFilter::all, at(2020, 1, 1), todayEnd},
      {PeriodFilter::thisMonth, at(2026, 3, 1), todayEnd},
      {PeriodFilter::lastMonth, at(2026, 2, 1), at(2026, 2, 28, 23, 59, 59)},
      {PeriodFilter::last3Months, at(2025, 12, 1), todayEnd},
      {PeriodFilter::custom, at(2026, 3, 1), todayEnd},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expenseSearchPeriodRange(c.filter, now), (calendar::ClosedRange{c.start, c.end}))
        << periodFilterText(c.filter).toStdString();
  }
  // Three months back from January has to borrow a year: month 1 of 2026 becomes month 10 of 2025.
  EXPECT_EQ(expenseSearchPeriodRange(PeriodFilter::last3Months, at(2026, 1, 15)).start, at(2025, 10, 1));

  // Out of range parts roll over instead of failing: month 13 of 2025 is January 2026, and 31
  // February 2025 runs 3 days past the 28th to 3 March. A preset needs both year and month; a day
  // without a month, or a year alone, gives no range.
  const struct {
    std::optional<int> year, month, day;
    std::optional<calendar::ClosedRange> range;
  } presets[] = {
      {2026, 4, std::nullopt, calendar::ClosedRange{at(2026, 4, 1), at(2026, 4, 30, 23, 59, 59)}},
      {2026, 3, 5, calendar::ClosedRange{at(2026, 3, 5), at(2026, 3, 5, 23, 59, 59)}},
      {2025, 13, std::nullopt, calendar::ClosedRange{at(2026, 1, 1), at(2026, 1, 31, 23, 59, 59)}},
      {2025, 2, 31, calendar::ClosedRange{at(2025, 3, 3), at(2025, 3, 3, 23, 59, 59)}},
      {std::nullopt, std::nullopt, 5, std::nullopt},
      {2026, std::nullopt, 5, std::nullopt},
      {2026, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& p : presets) EXPECT_EQ(expenseSearchPreset(p.year, p.month, p.day), p.range);
}

// Both ends are clamped to 1 January 2020 through today, so a range wholly outside collapses to a
// single day at the nearer limit: 2019 becomes 1 January 2020 twice, May 2026 becomes today twice.
// With no range the start is 30 days before 15 March, which is 13 February.
TEST(ExpenseSearchPeriodTest, PickerOpensOnAValidRangeUpToToday) {
  const QDate today(2026, 3, 15);
  const struct {
    const char* name;
    std::optional<QDateTime> start, end;
    std::pair<QDate, QDate> expected;
  } cases[] = {
      {"no range: the last 30 calendar days", std::nullopt, std::nullopt, {QDate(2026, 2, 13), today}},
      {"a whole month ending after today", at(2026, 3, 1), at(2026, 3, 31, 23, 59, 59), {QDate(2026, 3, 1), today}},
      {"a year before 2020", at(2019, 1, 1), at(2019, 12, 31), {QDate(2020, 1, 1), QDate(2020, 1, 1)}},
      {"a future month", at(2026, 5, 1), at(2026, 5, 31), {today, today}},
  };
  for (const auto& c : cases) {
    const DateRangeRequest request = expenseSearchPickerRequest(today, c.start, c.end);
    EXPECT_EQ(std::make_pair(request.initialStart, request.initialEnd), c.expected) << c.name;
    EXPECT_EQ(request.lastDate, today);
    EXPECT_EQ(request.locale, QLocale(QLocale::Korean, QLocale::SouthKorea));
  }
}

// A range within one day shows one date, and the year appears only when the two ends differ in it.
// The year is cut to its last two digits without padding, so 2009 reads 9 and 2010 reads 10.
// Without dates the custom period falls back to its translated name.
TEST(ExpenseSearchPeriodTest, PeriodAndDayLabels) {
  const AppLocalizationsKo ko;
  const AppLocalizationsEn en;
  const struct {
    std::optional<QDateTime> start, end;
    const AppLocalizations* localizations;
    QString label;
  } cases[] = {
      {at(2026, 3, 5), at(2026, 3, 5, 23, 59, 59), &ko, "3/5"},
      {at(2026, 3, 1), at(2026, 4, 30), &ko, "3/1~4/30"},
      {at(2024, 12, 1), at(2025, 1, 31), &ko, "24.12/1~25.1/31"},
      {at(2009, 12, 1), at(2010, 1, 31), &ko, "9.12/1~10.1/31"},
      {std::nullopt, std::nullopt, &ko, "직접 선택"},
      {std::nullopt, std::nullopt, &en, "Custom range"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expenseSearchPeriodLabel(PeriodFilter::custom, c.start, c.end, *c.localizations), c.label);
  }
  EXPECT_EQ(expenseSearchPeriodLabel(PeriodFilter::all, std::nullopt, std::nullopt, en), "All");

  // Today is an argument, so the relative words do not depend on the day the test runs. Older days
  // get a weekday in the heading but not in the short date.
  const QDate monday(2026, 3, 9);
  EXPECT_EQ(expenseSearchDayHeading(QDate(2026, 3, 9), monday, AppLanguage::ja), "今日");
  EXPECT_EQ(expenseSearchDayHeading(QDate(2026, 3, 7), monday, AppLanguage::ja), "3月7日（土）");
  EXPECT_EQ(expenseSearchDayHeading(QDate(2026, 3, 7), monday, AppLanguage::en), "3/7 (Sat)");
  EXPECT_EQ(expenseSearchShortDate(QDate(2026, 3, 8), monday, AppLanguage::en), "Yesterday");
  EXPECT_EQ(expenseSearchShortDate(QDate(2026, 2, 28), monday, AppLanguage::ko), "2/28");
}

// The view model's dependencies are lambdas that read these members through this, so a test can
// change the ledger or a flag between two calls and the next read sees it. The rows are chosen
// around the fixed clock of 15 March: one lies a day ahead, one in the month before, one is
// excluded from the budget.
class ExpenseSearchViewModelTest : public ::testing::Test {
 protected:
  std::vector<Expense> ledger{
      searchExpense(1, "Mart", 1000, at(2026, 3, 10, 9)),
      searchExpense(2, "cafe", 2000, at(2026, 3, 10, 18), "cafe"),
      searchExpense(3, "rent", 500000, at(2026, 3, 8, 8), "home", true),
      searchExpense(4, "tomorrow", 7000, at(2026, 3, 16, 10)),
      searchExpense(5, "february", 3000, at(2026, 2, 20, 10)),
  };
  // Two categories share the name 식비 to test a lookup by name that is ambiguous, and the cafe name
  // holds characters that have a special meaning in a URL.
  std::vector<Category> categories{searchCategory("food", "식비"), searchCategory("cafe", "A&B #1/+ x"),
                                   searchCategory("dup", "식비")};
  int reads = 0;
  bool failReads = false;
  bool failCategories = false;
  // While closed, reads queue in gate.waiting and go on when resumed by index. Resumed entries
  // keep their place, so indexes go on counting over the whole test.
  ReadGate gate;

  // Returns once start has finished, so a test begins with the opening search already done or
  // failed.
  std::shared_ptr<ExpenseSearchViewModel> makeViewModel(std::optional<calendar::ClosedRange> preset = std::nullopt,
                                                        std::optional<QString> category = std::nullopt) {
    ExpenseSearchViewModel::Dependencies deps{
        .read = [this](QDateTime start, QDateTime end) -> QCoro::Task<Result<std::vector<Expense>>> {
          // Counted before the gate, so a read that is still held back is included in the total.
          ++reads;
          co_await ReadGate::Pass{&gate};
          // Checked after the gate, as is the ledger below: a held read answers with the state at
          // the time it is resumed, not at the time it was asked for.
          if (failReads) co_return Result<std::vector<Expense>>::failure("read failed");
          std::vector<Expense> found;
          for (const Expense& e : ledger) {
            // Whole local days, as the repository compares them.
            const QDate day = QDateTime::fromMSecsSinceEpoch(e.date).date();
            // Both end days count in full, whatever the time in the range. A range ending on 20
            // February at 00:00 still finds the expense of that day at 10:00.
            if (day >= start.date() && day <= end.date()) found.push_back(e);
          }
          std::sort(found.begin(), found.end(), [](const Expense& a, const Expense& b) { return a.date > b.date; });
          co_return Result<std::vector<Expense>>::success(found);
        },
        .loadCategories = [this]() -> QCoro::Task<std::vector<Category>> {
          if (failCategories) throw AppException("categories failed");
          std::vector<Category> copy = categories;  // GCC 12 moves from a member named in co_return
          co_return copy;
        },
        .clock = [] { return at(2026, 3, 15, 12); },
    };
    auto vm = std::make_shared<ExpenseSearchViewModel>(std::move(deps), preset);
    test::runUntilFinished([&] { return vm->start(category); });
    return vm;
  }
};

// The reads add up as the test goes: 1 on opening, 2 after the reload, 3 after the version change,
// 4 for the failed period change, 5 for the retry. The gate is open, so the results are there as
// soon as each call returns.
TEST_F(ExpenseSearchViewModelTest, OpensOnThisMonthUpToTodayAndRereadsOnlyWhenNeeded) {
  auto vm = makeViewModel();
  EXPECT_EQ(storesOf(vm->state().results), (QStringList{"cafe", "Mart", "rent"}));  // not tomorrow's
  EXPECT_EQ(vm->state().summary(), (ExpenseSearchSummary{2, 3000}));                // not the excluded one
  EXPECT_TRUE(vm->state().hasSearched);
  EXPECT_FALSE(vm->state().hasActiveFilter());
  EXPECT_EQ(reads, 1);

  // The text is trimmed and compared without regard to case, so this finds Mart.
  vm->setSearchText("  MA ");  // a keystroke filters the last read
  vm->chooseSort(SortOption::amount);
  EXPECT_EQ(storesOf(vm->state().results), (QStringList{"Mart"}));
  EXPECT_EQ(reads, 1);
  vm->reload();  // back from an edit
  EXPECT_EQ(reads, 2);
  // A first version with nothing before it is not a change, and a lower number is ignored; the
  // step from 3 to 4 is what triggers a read.
  vm->dataVersionChanged(std::nullopt, 3);
  vm->dataVersionChanged(3, 2);
  EXPECT_EQ(reads, 2);
  vm->dataVersionChanged(3, 4);
  EXPECT_EQ(reads, 3);

  failReads = true;
  vm->choosePeriod(PeriodFilter::all);
  EXPECT_TRUE(vm->state().results.isEmpty());
  EXPECT_FALSE(vm->state().failureText.isEmpty());
  EXPECT_FALSE(vm->state().isLoading);
  failReads = false;
  vm->setSearchText("");  // a failed last read is read again
  EXPECT_EQ(reads, 5);
  // All periods still end today, so of the 5 rows the one dated 16 March stays out. The excluded
  // rent is listed even though the summary skips it.
  EXPECT_EQ(vm->state().results.size(), 4);
  EXPECT_TRUE(vm->state().failureText.isEmpty());
}

// A route names its category by display name, which is turned into an id; the preset range counts
// as a custom period. Resetting drops the period and the categories but leaves the text and the
// order.
TEST_F(ExpenseSearchViewModelTest, RoutePresetAndCategoryAndResetKeepTextAndOrder) {
  auto month = makeViewModel(expenseSearchPreset(2026, 3, std::nullopt), QString("A&B #1/+ x"));
  EXPECT_EQ(month->state().periodFilter, PeriodFilter::custom);
  EXPECT_EQ(month->state().selectedCategoryIds, QStringList{"cafe"});
  EXPECT_EQ(storesOf(month->state().results), (QStringList{"cafe"}));
  // The preset runs to 31 March, unlike the named period that stops today, so with the category
  // off the row of 16 March appears.
  month->toggleCategory("cafe");
  EXPECT_EQ(storesOf(month->state().results), (QStringList{"tomorrow", "cafe", "Mart", "rent"}));  // whole month

  // Of two categories with the same name the first in the list wins, so food is selected and not
  // dup. An unknown name selects nothing.
  auto twice = makeViewModel(std::nullopt, QString("식비"));
  EXPECT_EQ(twice->state().selectedCategoryIds, QStringList{"food"});
  EXPECT_TRUE(makeViewModel(std::nullopt, QString("nothing"))->state().selectedCategoryIds.isEmpty());

  month->setSearchText("a");
  month->chooseSort(SortOption::store);
  month->toggleCategory("food");
  month->resetFilters();
  EXPECT_FALSE(month->state().hasActiveFilter());
  EXPECT_FALSE(month->state().customStartDate.has_value());
  EXPECT_EQ(month->state().searchText, "a");
  EXPECT_EQ(month->state().sortOption, SortOption::store);

  // Taken after the earlier view models have read, since they share the counter. When the
  // categories cannot be loaded, start ends with a failure text and no expense read.
  const int before = reads;
  failCategories = true;
  auto broken = makeViewModel(std::nullopt, QString("식비"));
  EXPECT_FALSE(broken->state().hasSearched);
  EXPECT_FALSE(broken->state().failureText.isEmpty());
  EXPECT_EQ(reads, before);
}

TEST_F(ExpenseSearchViewModelTest, SheetsChangeTheFilterAsTheUserExpects) {
  auto vm = makeViewModel();
  const int before = reads;
  vm->toggleCategory("food");
  vm->toggleCategory("cafe");
  EXPECT_EQ(vm->state().selectedCategoryIds, (QStringList{"food", "cafe"}));
  EXPECT_EQ(storesOf(vm->state().results), (QStringList{"cafe", "Mart"}));
  EXPECT_EQ(reads, before);  // the categories filter the last read

  // Choosing the current option again flips the direction: the third tap on date leaves it
  // ascending, and amount then inherits that, putting 1000 before 2000.
  vm->chooseSort(SortOption::date);
  vm->chooseSort(SortOption::date);
  EXPECT_FALSE(vm->state().isAscending);  // tapped twice: back to its direction
  vm->chooseSort(SortOption::date);
  vm->chooseSort(SortOption::amount);  // another option keeps the direction
  EXPECT_TRUE(vm->state().isAscending);
  EXPECT_EQ(storesOf(vm->state().results), (QStringList{"Mart", "cafe"}));

  vm->chooseCustomRange(QDate(2026, 2, 1), QDate(2026, 2, 20));
  // The range keeps midnight of its last day as the end; the row from 10:00 that day is still
  // found because reads compare whole days.
  EXPECT_EQ(vm->currentRange().end, at(2026, 2, 20));
  vm->clearCategories();
  EXPECT_EQ(storesOf(vm->state().results), (QStringList{"february"}));
  vm->choosePeriod(PeriodFilter::thisMonth);
  EXPECT_FALSE(vm->state().customStartDate.has_value());
}

// Two searches are left hanging and resumed in the order they were asked, to show that an older
// answer is dropped.
TEST_F(ExpenseSearchViewModelTest, OnlyTheNewestSearchSetsResultsAndLoading) {
  auto vm = makeViewModel();
  gate.closed = true;
  vm->choosePeriod(PeriodFilter::all);
  vm->choosePeriod(PeriodFilter::lastMonth);
  ASSERT_EQ(gate.waiting.size(), 2u);
  gate.resume(0);  // the older read arrives first: shows nothing and keeps loading
  EXPECT_TRUE(vm->state().isLoading);
  // Still the three rows of the opening search, not those of the older read.
  EXPECT_EQ(vm->state().results.size(), 3);
  gate.resume(1);
  EXPECT_FALSE(vm->state().isLoading);
  EXPECT_EQ(storesOf(vm->state().results), (QStringList{"february"}));

  // A keystroke while the reload after an edit is still reading reads too: the rows from before
  // the edit do not serve it.
  ledger[4].store = "edited";
  vm->reload();
  vm->setSearchText("e");
  // Reads 0 and 1 are the two from above, so the reload is 2 and the keystroke is 3.
  ASSERT_EQ(gate.waiting.size(), 4u);
  gate.resume(3);
  gate.resume(2);
  EXPECT_EQ(storesOf(vm->state().results), (QStringList{"edited"}));
}

// The summary adds the amounts with their fractions and then cuts, as the table does; a sum past
// 64 bits stops at the edge instead of wrapping.
TEST(ExpenseSearchSummaryTest, AddsBeforeCuttingAndSaturates) {
  const QDateTime day = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
  // Builds the state straight from rows, with shown listing every row index in order, so nothing
  // is filtered out before the sum.
  const auto summaryOf = [&](const std::vector<double>& amounts) {
    std::vector<Expense> rows;
    std::vector<int> shown;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      rows.push_back(searchExpense(static_cast<qint64>(i) + 1, "s", amounts[i], day));
      shown.push_back(static_cast<int>(i));
    }
    ExpenseSearchState state;
    state.results = ExpenseTableResults(std::make_shared<const ExpenseTableRows>(std::move(rows)), shown);
    return state.summary();
  };
  // 1.50 and 2.75 make 4.25, cut to 4; cutting each amount first would give 1 + 2 = 3.
  EXPECT_EQ(summaryOf({1.50, 2.75}), (ExpenseSearchSummary{2, 4}));
  // A signed 64 bit number ends near 9.2e18, so even one amount of 1e19 is past it.
  EXPECT_EQ(summaryOf({1e19, 1e19}).total, std::numeric_limits<qint64>::max());
  EXPECT_EQ(summaryOf({-1e19}).total, std::numeric_limits<qint64>::min());
}

TEST(ExpenseSearchListModelTest, DayHeadingsByCalendarDateInEitherDirection) {
  // Set before the expenses are built, because at() turns local times into epoch milliseconds.
  // That Sunday lasts 23 hours: from sun-early to mon only 23 h 20 min pass, so counting days in
  // blocks of 24 hours would put both on the same day.
  test::ZoneScope zone("America/New_York");  // clocks go forward on Sunday 8 March 2026
  const auto rowsOf = [](std::vector<Expense> expenses, bool ascending, SortOption sort) {
    auto rows = std::make_shared<const ExpenseTableRows>(std::move(expenses));
    ExpenseTableResults results(rows, rows->select({"", {}, sort, ascending}));
    QStringList out;
    const QDate monday(2026, 3, 9);
    // Headings are asked for with the date order alone; by amount, the days would be scattered
    // through the list.
    for (const auto& e : ExpenseSearchListModel::entriesFor(results, sort == SortOption::date)) {
      out << (e.isHeading() ? expenseSearchDayHeading(e.day, monday, AppLanguage::ko) : results.at(e.result).store);
    }
    return out;
  };
  // Times close to midnight: sat and sun-early are 11 minutes apart yet need separate headings,
  // while sun-early and sun-late share one.
  const std::vector<Expense> expenses{
      searchExpense(1, "mon", 10, at(2026, 3, 9, 0, 30)),
      searchExpense(2, "sun-late", 20, at(2026, 3, 8, 23, 30)),
      searchExpense(3, "sun-early", 30, at(2026, 3, 8, 0, 10)),
      searchExpense(4, "sat", 40, at(2026, 3, 7, 23, 59)),
  };
  EXPECT_EQ(rowsOf(expenses, false, SortOption::date),
            (QStringList{"오늘", "mon", "어제", "sun-late", "sun-early", "3월 7일 (토)", "sat"}));
  EXPECT_EQ(rowsOf(expenses, true, SortOption::date),
            (QStringList{"3월 7일 (토)", "sat", "어제", "sun-early", "sun-late", "오늘", "mon"}));
  EXPECT_EQ(rowsOf(expenses, false, SortOption::amount), (QStringList{"sat", "sun-early", "sun-late", "mon"}));
}

}  // namespace
}  // namespace brumelo
