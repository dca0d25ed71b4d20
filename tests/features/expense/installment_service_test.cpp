/*
 * These tests follow a purchase paid in installments from the split of its total to the stored
 * monthly rows. The calculator, the building of a series and the payoff preview are checked
 * without a ledger. The fixture then saves series through a real repository, reads them back by
 * group and by month, and looks at what is left after an early payoff. A repository with two
 * failing calls shows what the service passes on when storage fails.
 */
#include "features/expense/domain/installment_service.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

#include "core/calendar.h"
#include "data/data_providers.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/domain/early_payoff_info.h"
#include "features/expense/domain/installment_calculator.h"
#include "features/expense/domain/installment_series_left.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

using Args = InstallmentService::SeriesArgs;

// Each month gets the whole-number quotient and the last one also takes what is left over: 100000
// over 3 is 33333 with 1 remaining, so the last is 33334. The amounts therefore add up to the
// total, even for 2 over 3, where the first two months are 0. A month count of 1, 0 or below gives
// one payment of the full total.
TEST(InstallmentCalculatorTest, LastMonthTakesTheRemainder) {
  struct Case {
    qint64 total;
    int months;
    std::vector<qint64> amounts;
  };
  // Eleven times 83333 is 916663, and the last 83337 brings the sum to 1000000.
  std::vector<qint64> twelve(11, 83333);
  twelve.push_back(83337);
  const std::vector<Case> cases{
      {100000, 3, {33333, 33333, 33334}},
      {10, 3, {3, 3, 4}},
      {1000000, 12, twelve},
      {2, 3, {0, 0, 2}},
      {5000, 1, {5000}},
      {5000, 0, {5000}},
      {5000, -2, {5000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstallmentCalculator::getInstallmentAmounts(c.total, c.months), c.amounts)
        << c.total << " over " << c.months;
  }
}

// Every date is reckoned from the first one, not from the row before it. After 31 January and 28
// February comes 31 March; stepping on from the clamped February row would give 28 March.
TEST(InstallmentSeriesTest, PaymentDatesKeepTheDayClampedToMonthEndsAcrossYears) {
  struct Case {
    QDateTime first;
    int months;
    std::vector<QDate> dates;
  };
  const std::vector<Case> cases{
      {calendar::localDateTime(2026, 1, 31, 9), 4, {{2026, 1, 31}, {2026, 2, 28}, {2026, 3, 31}, {2026, 4, 30}}},
      {calendar::localDateTime(2028, 1, 31, 9), 3, {{2028, 1, 31}, {2028, 2, 29}, {2028, 3, 31}}},
      {calendar::localDateTime(2025, 11, 15, 14, 30, 20, 750),
       4,
       {{2025, 11, 15}, {2025, 12, 15}, {2026, 1, 15}, {2026, 2, 15}}},
  };
  // Building a series does not touch the repository, so a null one is enough. The clock feeds the
  // group id, not the payment dates.
  InstallmentService service(nullptr, [] { return calendar::localDateTime(2025, 11, 1); });
  for (const Case& c : cases) {
    const std::vector<Expense> series = service.createInstallmentSeries(
        {.categoryId = "food", .firstDate = c.first, .store = "가게", .totalAmount = 1000, .months = c.months});
    ASSERT_EQ(series.size(), c.dates.size());
    for (size_t i = 0; i < series.size(); ++i) {
      const QDateTime at = QDateTime::fromMSecsSinceEpoch(series[i].date);
      EXPECT_EQ(at.date(), c.dates[i]) << c.first.toString(Qt::ISODate).toStdString() << " #" << i + 1;
      // Hour, minute and second carry over to each month, but milliseconds do not: the 750 of the
      // third case is dropped.
      EXPECT_EQ(at.time(), QTime(c.first.time().hour(), c.first.time().minute(), c.first.time().second()));
    }
  }

  const std::vector<Expense> long_ = service.createInstallmentSeries(
      {.categoryId = "food", .firstDate = calendar::localDateTime(2026, 3, 10), .totalAmount = 2400, .months = 24});
  ASSERT_EQ(long_.size(), 24u);
  for (size_t i = 0; i < long_.size(); ++i) {
    const QDate d = QDateTime::fromMSecsSinceEpoch(long_[i].date).date();
    EXPECT_EQ(d.day(), 10);
    // The month number may run past 12 and rolls over into later years: the last row has i = 23,
    // and month 26 of 2026 is February 2028.
    EXPECT_EQ(calendar::yearMonth(d), calendar::yearMonth(2026, 3 + static_cast<int>(i)));
  }
  EXPECT_EQ(calendar::yearMonth(QDateTime::fromMSecsSinceEpoch(long_.back().date).date()), 202802);
}

TEST(InstallmentSeriesTest, RowsShareOneGroupAndCarryOnlyTheSeriesFields) {
  InstallmentService service(nullptr, [] { return QDateTime::fromMSecsSinceEpoch(1767225600123); });
  const std::vector<Expense> series = service.createInstallmentSeries({.categoryId = "food",
                                                                       .firstDate = calendar::localDateTime(2026, 1, 5),
                                                                       .memo = "메모",
                                                                       .store = "가게",
                                                                       .totalAmount = 10,
                                                                       .months = 3});
  ASSERT_EQ(series.size(), 3u);
  const QString groupId = *series[0].installmentGroupId;
  // A group id is the clock's milliseconds followed by a number from 0 to 9999 without leading
  // zeros.
  EXPECT_TRUE(QRegularExpression("^inst_1767225600123_(0|[1-9][0-9]{0,3})$").match(groupId).hasMatch())
      << groupId.toStdString();
  for (size_t i = 0; i < series.size(); ++i) {
    const Expense& e = series[i];
    EXPECT_EQ(e.installmentGroupId, groupId);
    EXPECT_EQ(e.installmentCurrent, static_cast<int>(i) + 1);
    EXPECT_EQ(e.installmentMonths, 3);
    EXPECT_TRUE(e.isInstallment);
    EXPECT_EQ(e.store, "가게");
    EXPECT_EQ(e.memo, "메모");
    // The rows are not stored yet, so they have no id, and the optional fields that the arguments
    // did not mention stay empty instead of getting defaults.
    EXPECT_FALSE(e.id || e.items || e.inputSource || e.fixedExpenseId || e.createdAt);
    EXPECT_FALSE(e.isFixedExpense || e.isEarlyPayoff || e.isExcludedFromBudget);
  }
  // What the entry said about the purchase as a whole reaches every month.
  for (const Expense& e : service.createInstallmentSeries({.categoryId = "food",
                          .firstDate = calendar::localDateTime(2026, 1, 5),
                          .store = "가게",
                          .totalAmount = 10,
                          .months = 2,
                          .isExcludedFromBudget = true,
                          .inputSource = ExpenseInputSource::scan,
                          .aiSuggestedCategoryId = "cafe"})) {
    EXPECT_TRUE(e.isExcludedFromBudget);
    EXPECT_EQ(e.inputSource, ExpenseInputSource::scan);
    EXPECT_EQ(e.aiSuggestedCategoryId, "cafe");
  }
  std::set<QString> ids;
  // The random part may repeat within 20 draws, so the check asks only for more than one distinct
  // id, not for 20.
  for (int i = 0; i < 20; ++i) ids.insert(service.generateInstallmentGroupId());
  EXPECT_GT(ids.size(), 1u);  // same millisecond, yet the random part tells them apart
}

// The four values are this installment, the sum of the later ones, how many later ones there are,
// and both amounts together.
TEST(EarlyPayoffInfoTest, PreviewRoundsEachRowAndNeedsALaterInstallment) {
  auto row = [](int current, double amount) {
    Expense e;
    e.amount = amount;
    e.installmentCurrent = current;
    return e;
  };
  const std::vector<Expense> group{row(1, 33333.4), row(2, 33333.4), row(3, 33333.2)};
  // The later rows are 33333.4 and 33333.2. Rounded one by one they give 66666, whereas their sum
  // of 66666.6 would round to 66667.
  EXPECT_EQ(earlyPayoffInfoOf(group, 1), (EarlyPayoffInfo{33333, 66666, 2, 99999}));
  // Halves round up, 200.5 to 201, and the earlier row of 100.5 plays no part in the total of 501.
  EXPECT_EQ(earlyPayoffInfoOf({row(1, 100.5), row(2, 200.5), row(3, 300)}, 2), (EarlyPayoffInfo{201, 300, 1, 501}));
  // A number that no row carries falls back to the first row.
  EXPECT_EQ(earlyPayoffInfoOf({row(2, 10), row(3, 20)}, 1), (EarlyPayoffInfo{10, 30, 2, 40}));
  // With no installment after the given one there is nothing to pay off early, so the last number
  // and an empty group both give no preview.
  EXPECT_EQ(earlyPayoffInfoOf(group, 3), std::nullopt);
  EXPECT_EQ(earlyPayoffInfoOf({}, 1), std::nullopt);
}

// The order of the members matters: the service is built from the repository declared above it.
// Its clock reads the member now on each call, which puts the current month in February 2026.
class InstallmentLedgerTest : public test::LedgerTest {
 protected:
  QDateTime now = calendar::localDateTime(2026, 2, 20, 12);
  std::shared_ptr<ExpenseRepository> expenses = container().read(expenseRepositoryProvider);
  InstallmentService service{expenses, [this] { return now; }};
};

TEST_F(InstallmentLedgerTest, SavedSeriesLandsOneRowAMonthAndSumsByMonth) {
  const Result<qint64> saved =
      service.createAndSaveInstallmentExpenses({.categoryId = "food",
                                                .firstDate = calendar::localDateTime(2025, 12, 31, 10),
                                                .store = "가게",
                                                .totalAmount = 10000,
                                                .months = 3});
  ASSERT_TRUE(saved.isSuccess()) << saved.toString().toStdString();
  // The id returned by the save is that of the first installment; the rest of the series is
  // reached through its group id.
  const Expense first = *expenses->getById(saved.data()).data();
  EXPECT_EQ(first.installmentCurrent, 1);
  const std::vector<Expense> group = expenses->getByInstallmentGroupId(*first.installmentGroupId).data();
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(group[1].amount, 3333);
  EXPECT_EQ(group[2].amount, 3334);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(group[1].date).date(), QDate(2026, 1, 31));
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(group[2].date).date(), QDate(2026, 2, 28));

  // The month's total drops each row's fraction: 3334 + 100.9 + 200.9 gives 3634.
  for (double amount : {100.9, 200.9}) {
    // Copying the February row keeps its date, so both extra rows land in the same month. The
    // cleared id and the other group make them separate entries.
    Expense e = group[2];
    e.id.reset();
    e.amount = amount;
    e.installmentGroupId = "inst_other";
    ASSERT_TRUE(expenses->save(e).isSuccess());
  }
  const Result<MonthlyInstallmentSummary> february = service.getCurrentMonthInstallments();
  ASSERT_TRUE(february.isSuccess());
  EXPECT_EQ(february.data().year, 2026);
  EXPECT_EQ(february.data().month, 2);
  EXPECT_EQ(february.data().installments.size(), 3u);
  // The fractions are cut row by row, 3334 + 100 + 200. Adding first would give 3635.8, and so
  // 3635.
  EXPECT_EQ(february.data().totalAmount, 3634);

  // A month without installments is a success with an empty list and a total of 0, not a failure.
  const Result<MonthlyInstallmentSummary> empty = service.getMonthInstallments(2026, 5);
  EXPECT_EQ(empty, (Result<MonthlyInstallmentSummary>::success({2026, 5, {}, 0})));
}

// 3 × 10,000 paid off at the first installment leaves one row of 30,000: that is what deleting the
// series removes, not 30,000 for each of three months.
TEST_F(InstallmentLedgerTest, DeletingASeriesPaidOffEarlyRemovesWhatIsStored) {
  const Result<qint64> saved = service.createAndSaveInstallmentExpenses(
      {.categoryId = "food", .firstDate = now, .store = "가게", .totalAmount = 30000, .months = 3});
  ASSERT_TRUE(saved.isSuccess());
  const QString group = *expenses->getById(saved.data()).data()->installmentGroupId;
  // The result holds the number of rows, their total and the monthly amount. The last is given
  // here while three rows remain, and is absent further down, where a single row is left.
  EXPECT_EQ(installmentSeriesLeftOf(expenses->getByInstallmentGroupId(group).data(), 10000),
            (InstallmentSeriesLeft{3, 30000, 10000}));

  ASSERT_TRUE(expenses->completeEarlyPayoff(1, group).isSuccess());
  const std::vector<Expense> left = expenses->getByInstallmentGroupId(group).data();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(installmentSeriesLeftOf(left, 30000), (InstallmentSeriesLeft{1, 30000, std::nullopt}));
  // Fractions are added before the total is cut.
  Expense a = left[0], b = left[0];
  // 1.5 and 2.75 make 4.25, cut to 4; cutting each amount first would give 3.
  a.amount = 1.5;
  b.amount = 2.75;
  EXPECT_EQ(installmentSeriesLeftOf({a, b}, 1).total, 4);
}

// A ledger whose batch insert and month read fail the way the repository reports them.
class FailingRepository : public ExpenseRepositoryImpl {
 public:
  using ExpenseRepositoryImpl::ExpenseRepositoryImpl;
  // Kept as a public member because exception pointers compare equal only when they refer to the
  // same exception object, and the test has to compare against this very one.
  std::exception_ptr error = std::make_exception_ptr(AppException("disk I/O error"));
  // Saving a series goes through this one batch call, so a failure here stands for the whole
  // series.
  Result<std::vector<qint64>> saveAll(const std::vector<Expense>&) override {
    return Result<std::vector<qint64>>::failure("Failed to save expenses in batch: disk I/O error", error);
  }
  Result<std::vector<Expense>> getInstallmentsForMonth(int, int) override {
    return Result<std::vector<Expense>>::failure("Failed to fetch monthly installments", error);
  }
};

TEST_F(InstallmentLedgerTest, RepositoryFailuresReachTheCaller) {
  // Built on the fixture's own database, and every call except the two overridden ones behaves as
  // in the real repository.
  auto failing = std::make_shared<FailingRepository>(
      std::make_shared<ExpenseDataSource>(*container().read(databaseHelperProvider), systemClock()));
  InstallmentService failingService(failing, [this] { return now; });

  const Result<qint64> saved = failingService.createAndSaveInstallmentExpenses(
      {.categoryId = "food", .firstDate = now, .store = "가게", .totalAmount = 10000, .months = 3});
  // The result type changes from a list of ids to a single id, yet both the message and the error
  // object arrive unchanged.
  EXPECT_EQ(saved, Result<qint64>::failure("Failed to save expenses in batch: disk I/O error", failing->error));

  // The month's failure keeps its message but not its error object.
  EXPECT_EQ(failingService.getCurrentMonthInstallments(),
            Result<MonthlyInstallmentSummary>::failure("Failed to fetch monthly installments"));
}

}  // namespace
}  // namespace brumelo
