/*
 * Checks the domain rules for fixed expenses against the repositories of a test ledger: what is
 * refused on adding and updating, what a deletion does to linked expenses, and how monthly totals
 * are summed. The fixture builds a new service for each call, so whatever carries over between
 * calls lives in the repositories and in the test's own clock. Many results are read back through
 * the repositories as well, so a rule that is reported but not stored fails here.
 */
#include "features/fixed_expense/domain/fixed_expense_service.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/calendar.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

using Add = FixedExpenseService::AddArgs;

// Local time, like the service's clock, so the day boundaries in the deletion cases hold in any
// time zone.
qint64 millisAt(int year, int month, int day, int hour = 0, int minute = 0) {
  return calendar::localDateTime(year, month, day, hour, minute).toMSecsSinceEpoch();
}

class FixedExpenseServiceTest : public test::LedgerTest {
 protected:
  // The service's clock reads this member at each call, so a test moves time by assigning to it.
  QDateTime now = calendar::localDateTime(2026, 3, 10, 15, 0);
  std::shared_ptr<FixedExpenseRepository> fixedExpenses = container().read(fixedExpenseRepositoryProvider);
  std::shared_ptr<ExpenseRepository> expenses = container().read(expenseRepositoryProvider);

  // Without expenses the service gets a null expense repository and leaves linked expenses alone.
  // The clock captures the fixture, so a service must not outlive the test.
  FixedExpenseService service(bool withExpenses = true) {
    return FixedExpenseService(fixedExpenses, withExpenses ? expenses : nullptr,
                               container().read(categoryServiceProvider), [this] { return now; });
  }

  // Passes the exclusion explicitly, because a fixed expense added without it is excluded from the
  // budget.
  FixedExpense add(const QString& name, qint64 amount, bool excluded = false) {
    return service()
        .addFixedExpense({.name = name, .amount = amount, .paymentDay = 10, .isExcludedFromBudget = excluded})
        .data();
  }

  // Saves an expense as if registered from `f`, with both the flag and the id set, since a
  // deletion is expected to clear both. Returns the new expense's id.
  qint64 linkedExpense(const FixedExpense& f, qint64 date) {
    Expense e;
    e.store = f.name;
    e.amount = static_cast<double>(f.amount);
    e.categoryId = "other";
    e.date = date;
    e.isFixedExpense = true;
    e.fixedExpenseId = f.id;
    return expenses->save(e).data();
  }
};

TEST_F(FixedExpenseServiceTest, AddChecksNameThenAmountThenDay) {
  struct Case {
    Add args;
    QString message;
  };
  // The order of the checks shows in rows with several bad fields: the first has a blank name, a
  // zero amount and day 0, yet only the name is reported; the second has a good name and reports
  // the amount before the day.
  const std::vector<Case> refused{
      {{.name = "   ", .amount = 0, .paymentDay = 0}, "Please enter a fixed expense name"},
      {{.name = "월세", .amount = 0, .paymentDay = 0}, "Amount must be greater than 0"},
      {{.name = "월세", .amount = -5, .paymentDay = 10}, "Amount must be greater than 0"},
      {{.name = "월세", .amount = 1, .paymentDay = 0}, "Payment day must be between 1 and 31"},
      {{.name = "월세", .amount = 1, .paymentDay = 32}, "Payment day must be between 1 and 31"},
  };
  for (const Case& c : refused) {
    const auto result = service().addFixedExpense(c.args);
    EXPECT_EQ(result.message(), c.message) << c.args.name.toStdString() << " " << c.args.paymentDay;
    // A refused input carries a message but no underlying error.
    EXPECT_FALSE(result.error());
  }
  EXPECT_TRUE(fixedExpenses->getAll().data().empty());

  const auto added =
      service().addFixedExpense({.name = "  월세  ", .amount = 500000, .paymentDay = 31, .categoryId = "food"});
  ASSERT_TRUE(added.isSuccess());
  EXPECT_EQ(added.data().name, "월세");
  EXPECT_EQ(added.data().paymentDay, 31);
  EXPECT_EQ(added.data().categoryId, "food");
  // Not given in the arguments, so this is the default.
  EXPECT_TRUE(added.data().isExcludedFromBudget);
  EXPECT_EQ(added.data().createdAt, now.toMSecsSinceEpoch());
  EXPECT_EQ(fixedExpenses->getById(added.data().id).data(), added.data());
}

// An unknown category id is no reason to refuse: the record is saved with no category, on adding
// and on updating alike, while an existing one such as "food" is kept.
TEST_F(FixedExpenseServiceTest, ACategoryThatDoesNotExistIsStoredAsNone) {
  const FixedExpense added =
      service().addFixedExpense({.name = "구독", .amount = 9900, .paymentDay = 5, .categoryId = "vanished"}).data();
  EXPECT_EQ(added.categoryId, std::nullopt);

  const auto changed = service().updateFixedExpense(added.copyWith({.categoryId = QString("also-gone")}));
  EXPECT_EQ(changed.data().categoryId, std::nullopt);
  EXPECT_EQ(fixedExpenses->getById(added.id).data()->categoryId, std::nullopt);
  EXPECT_EQ(service().updateFixedExpense(added.copyWith({.categoryId = QString("food")})).data().categoryId, "food");

  EXPECT_EQ(service().updateFixedExpense(added.copyWith({.name = " "})).message(), "Please enter a fixed expense name");
  EXPECT_EQ(service().updateFixedExpense(added.copyWith({.amount = 0})).message(), "Amount must be greater than 0");
  // An update that changes nothing still succeeds.
  EXPECT_EQ(service().updateFixedExpense(fixedExpenses->getById(added.id).data()->copyWith({})).isSuccess(), true);
  FixedExpense unknown = added;
  // An id that is not stored is refused, not inserted as a new record.
  unknown.id = "nobody";
  EXPECT_EQ(service().updateFixedExpense(unknown).message(), "Fixed expense not found for update");
}

TEST_F(FixedExpenseServiceTest, DeletingKeepsPastExpensesAsOrdinaryAndDropsTheDaysToCome) {
  struct Case {
    QDateTime now;
    qint64 kept;     // the last moment before the cut
    qint64 dropped;  // the cut itself
  };
  // The cut is the first moment of the day after `now`, whatever the hour. At 00:05 on 10 March an
  // expense at 23:59 that day stays and one at 00:00 on the 11th goes; on 31 March the cut rolls
  // over to 1 April.
  const std::vector<Case> cases{
      {calendar::localDateTime(2026, 3, 10, 0, 5), millisAt(2026, 3, 10, 23, 59), millisAt(2026, 3, 11)},
      {calendar::localDateTime(2026, 3, 31, 23, 0), millisAt(2026, 3, 31, 23, 59), millisAt(2026, 4, 1)},
  };
  for (const Case& c : cases) {
    now = c.now;
    const FixedExpense f = add("월세", 500000);
    const qint64 keptId = linkedExpense(f, c.kept);
    const qint64 laterThisMonth = linkedExpense(f, c.dropped);
    ASSERT_TRUE(service().deleteFixedExpense(f.id).isSuccess());

    const auto kept = expenses->getById(keptId).data();
    ASSERT_TRUE(kept.has_value());
    EXPECT_FALSE(kept->isFixedExpense);
    // Accepts a cleared link stored either as no value or as an empty string.
    EXPECT_TRUE(kept->fixedExpenseId.value_or("").isEmpty());
    EXPECT_EQ(expenses->getById(laterThisMonth).data(), std::nullopt);
    EXPECT_EQ(fixedExpenses->getById(f.id).data(), std::nullopt);
    EXPECT_EQ(service().deleteFixedExpense(f.id).message(), "Fixed expense not found for deletion");
  }

  const FixedExpense alone = add("구독", 9900);
  const qint64 future = linkedExpense(alone, millisAt(2026, 4, 28));
  // With no expense repository the deletion still succeeds, but even a future linked expense stays
  // and keeps its flag.
  ASSERT_TRUE(service(false).deleteFixedExpense(alone.id).isSuccess());
  EXPECT_TRUE(expenses->getById(future).data()->isFixedExpense);
}

TEST_F(FixedExpenseServiceTest, EffectiveAmountLeavesOutExcludedAndSkippedMonths) {
  const FixedExpense rent = add("월세", 50000);
  add("구독", 30000, true);
  // March comes to 0, as the rent is skipped and the subscription is excluded; April has the
  // rent's 50000. Only the total over all active ones adds the excluded 30000, giving 80000.
  ASSERT_TRUE(service().skipMonth(rent.id, 2026, 3).isSuccess());
  const auto skippedTwice = service().skipMonth(rent.id, 2026, 3);
  // Months are stored as year * 100 + month, and skipping the same one twice leaves a single
  // entry.
  EXPECT_EQ(skippedTwice.data().skippedMonths, QList<int>{202603});
  EXPECT_EQ(service().getEffectiveAmountForMonth(2026, 3).data(), 0);
  EXPECT_EQ(service().getEffectiveAmountForMonth(2026, 4).data(), 50000);
  EXPECT_EQ(service().getTotalActiveAmount().data(), 50000);
  EXPECT_EQ(service().getTotalAllActiveAmount().data(), 80000);

  ASSERT_FALSE(service().toggleActive(rent.id).data().isActive);
  EXPECT_EQ(service().getEffectiveAmountForMonth(2026, 4).data(), 0);
  EXPECT_EQ(service().toggleActive("nobody").message(), "Fixed expense not found");

  // The largest qint64 plus 1 does not fit, so the sum must be reported as a failure and not wrap
  // to a negative total. The rent is paused by now and adds nothing.
  add("a", std::numeric_limits<qint64>::max());
  add("b", 1);
  EXPECT_EQ(service().getEffectiveAmountForMonth(2026, 4).message(), "Failed to calculate fixed expense total");
}

TEST_F(FixedExpenseServiceTest, BudgetExclusionReachesTheLinkedExpenses) {
  EXPECT_EQ(service().updateBudgetExclusion("nobody", true).message(), "Fixed expense not found");
  const FixedExpense f = add("월세", 500000);
  // The answer is the number of linked expenses updated: 0 while there are none, 1 once one is
  // linked.
  EXPECT_EQ(service().updateBudgetExclusion(f.id, true).data(), 0);
  const qint64 linked = linkedExpense(f, millisAt(2026, 3, 10));
  EXPECT_EQ(service().updateBudgetExclusion(f.id, false).data(), 1);
  EXPECT_FALSE(fixedExpenses->getById(f.id).data()->isExcludedFromBudget);
  EXPECT_EQ(service().updateBudgetExclusion(f.id, true).data(), 1);
  EXPECT_TRUE(expenses->getById(linked).data()->isExcludedFromBudget);

  // The container's service is built over the same ledger.
  EXPECT_EQ(container().read(fixedExpenseServiceProvider)->getAllFixedExpenses().data().size(), 1u);
}

}  // namespace
}  // namespace brumelo
