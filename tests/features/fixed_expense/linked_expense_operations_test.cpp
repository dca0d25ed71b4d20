/*
 * Runs the operations that change an expense and its fixed expense together, and checks that they
 * take effect as a whole or not at all. Each entry of kActions bundles an operation, a trigger
 * that breaks its last write and the checks for a success, and both parameterised tests go through
 * the whole table. One test lets the action finish and watches when the changes are reported; the
 * other installs the trigger and compares the ledger with its earlier state. A last test, outside
 * the table, covers a link whose fixed expense does not exist.
 */
#include "features/fixed_expense/domain/linked_expense_operations.h"

#include <gtest/gtest.h>

#include "fixed_expense_test_ledger.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

// Declared ahead because the two types need each other: the functions in LinkedAction take the
// fixture, and the fixture takes LinkedAction as its parameter.
class LinkedExpenseOperationsTest;

// One action the entry screens offer on an expense linked to a fixed expense: how to run it, a
// trigger that fails its last write, and what a success leaves.
struct LinkedAction {
  const char* name;
  std::function<Result<Unit>(LinkedExpenseOperationsTest&)> run;
  // SQL run as it stands. The trigger must hit the last write and let the earlier ones through, or
  // the test would not show that those are undone.
  const char* failLastWrite;
  std::function<void(LinkedExpenseOperationsTest&)> checkDone;
};

// The members are public because the lambdas in kActions work on the fixture from outside the
// class.
class LinkedExpenseOperationsTest : public test::FixedExpenseLedgerTest,
                                    public ::testing::WithParamInterface<LinkedAction> {
 public:
  // Starts each test with one fixed expense and one expense of March 2026 linked to it, neither
  // excluded from the budget, so that a carried exclusion shows up as a change.
  LinkedExpenseOperationsTest() {
    fixed = stored("Rent", 500000, 25);
    Expense e;
    e.store = "Rent";
    e.amount = 500000;
    e.categoryId = "food";
    e.date = calendar::localDateTime(2026, 3, 5).toMSecsSinceEpoch();
    e.isFixedExpense = true;
    e.fixedExpenseId = fixed.id;
    // The id the save returns is the only handle on the row; row() reads it afresh at each call,
    // so checks see what is stored and not the copy built here.
    rowId = expenses().save(e).data();
  }

  ExpenseRepository& expenses() { return *container().read(expenseRepositoryProvider); }
  LinkedExpenseOperations& operations() { return *container().read(linkedExpenseOperationsProvider); }
  std::optional<Expense> row() { return expenses().getById(rowId).data(); }
  std::optional<FixedExpense> fixedNow() { return store().getById(fixed.id).data(); }
  std::optional<FixedExpense> fixedById(const QString& id) { return store().getById(id).data(); }

  FixedExpense fixed;
  qint64 rowId = 0;
};

// Drops the created or updated record so that such an operation fits the table's common result
// type; a failure is passed on as it is.
Result<Unit> unitOf(const Result<FixedExpense>& result) {
  return result.isSuccess() ? Result<Unit>::success(Unit{}) : Result<Unit>(result.failureValue());
}

const LinkedAction kActions[] = {
    {"DeleteWithFixedExpense",
     [](LinkedExpenseOperationsTest& t) { return t.operations().deleteWithFixedExpense(t.rowId, t.fixed.id); },
     "CREATE TRIGGER fail BEFORE UPDATE ON fixed_expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
     [](LinkedExpenseOperationsTest& t) {
       // Removing a record here updates its row, which is why an UPDATE trigger can make the
       // deletion fail, and getById gives nothing for a removed one.
       EXPECT_FALSE(t.row());
       EXPECT_FALSE(t.fixedNow());
     }},
    {"SkipMonthAndDelete",
     [](LinkedExpenseOperationsTest& t) { return t.operations().skipMonthAndDelete(t.rowId, t.fixed.id, 2026, 3); },
     "CREATE TRIGGER fail BEFORE UPDATE ON expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
     [](LinkedExpenseOperationsTest& t) {
       EXPECT_FALSE(t.row());
       // A month is kept as year times 100 plus month, so 2026 and 3 become 202603. The fixed
       // expense itself stays; only its row for that month goes.
       EXPECT_EQ(t.fixedNow()->skippedMonths, QList<int>{202603});
     }},
    {"UpdateExpenseCarryingItsExclusion",
     [](LinkedExpenseOperationsTest& t) {
       Expense edited = *t.row();
       edited.store = "New rent";
       // Set on the expense alone; the operation has to carry it over to the fixed expense whose
       // id is passed along.
       edited.isExcludedFromBudget = true;
       return t.operations().updateExpense(edited, t.fixed.id);
     },
     "CREATE TRIGGER fail BEFORE UPDATE ON fixed_expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
     [](LinkedExpenseOperationsTest& t) {
       EXPECT_EQ(t.row()->store, "New rent");
       EXPECT_TRUE(t.row()->isExcludedFromBudget);
       EXPECT_TRUE(t.fixedNow()->isExcludedFromBudget);
     }},
    {"UpdateExpenseAsNewFixedExpense",
     [](LinkedExpenseOperationsTest& t) {
       Expense edited = *t.row();
       edited.store = "Gym";
       // The edited copy goes in without the flag and without a link, so both values found on the
       // stored row afterwards can only come from the operation.
       edited.isFixedExpense = false;
       edited.fixedExpenseId.reset();
       return unitOf(t.operations().updateExpenseAsNewFixedExpense(edited, {.name = "Gym",
                                                                            .amount = 30000,
                                                                            .paymentDay = 5,
                                                                            .categoryId = std::nullopt,
                                                                            .lastRegisteredMonth = 202603}));
     },
     // The fixed expense is written first; the row's update after it fails.
     "CREATE TRIGGER fail BEFORE UPDATE ON expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
     [](LinkedExpenseOperationsTest& t) {
       const Expense e = *t.row();
       EXPECT_EQ(e.store, "Gym");
       EXPECT_TRUE(e.isFixedExpense);
       // A failed assertion leaves only this lambda, which is enough to keep the next line from
       // reading an absent id. The new link must also differ from the fixture's fixed expense, or
       // the old one would have been reused.
       ASSERT_TRUE(e.fixedExpenseId && *e.fixedExpenseId != t.fixed.id);
       const std::optional<FixedExpense> created = t.fixedById(*e.fixedExpenseId);
       ASSERT_TRUE(created);
       EXPECT_EQ(created->name, "Gym");
       EXPECT_EQ(created->lastRegisteredMonth, 202603);
     }},
    {"UpdateFixedExpenseWithItsExclusion",
     [](LinkedExpenseOperationsTest& t) {
       // The last argument asks for the exclusion to reach the linked expense too, which the check
       // on the row confirms.
       return unitOf(
           t.operations().updateFixedExpense(t.fixed.copyWith({.name = "Flat", .isExcludedFromBudget = true}), true));
     },
     // The exclusion (same name) goes through; the record's own write after it fails.
     "CREATE TRIGGER fail BEFORE UPDATE ON fixed_expenses WHEN NEW.name <> OLD.name "
     "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
     [](LinkedExpenseOperationsTest& t) {
       EXPECT_EQ(t.fixedNow()->name, "Flat");
       EXPECT_TRUE(t.fixedNow()->isExcludedFromBudget);
       EXPECT_TRUE(t.row()->isExcludedFromBudget);
     }},
};

TEST_P(LinkedExpenseOperationsTest, StoresEveryStepAndReportsTheRowsOnlyOnceCommitted) {
  auto pushes = recordPushes();
  // Collected with |= over all calls, so one report made inside the transaction is remembered even
  // when later ones come after the commit.
  bool reportedInsideTransaction = false;
  pushes->onCall = [&] { reportedInsideTransaction |= db().inTransaction(); };
  const Result<Unit> done = GetParam().run(*this);
  ASSERT_TRUE(done.isSuccess()) << done.toString().toStdString();
  GetParam().checkDone(*this);
  // Each action touches both an expense and a fixed expense, so at least two reports are due; more
  // are allowed.
  EXPECT_GE(pushes->calls.size(), 2u);
  EXPECT_FALSE(reportedInsideTransaction);
}

TEST_P(LinkedExpenseOperationsTest, AFailedLastStepUndoesTheEarlierOnesAndReportsNothing) {
  // The earlier state is read before the trigger is installed, and the fixture's own writes are
  // done by then, so only the action can run into the trigger.
  const Expense rowBefore = *row();
  const FixedExpense fixedBefore = *fixedNow();
  const size_t fixedCountBefore = store().getAll().data().size();
  auto pushes = recordPushes();
  db().execute(QString::fromLatin1(GetParam().failLastWrite));
  test::LogCapture logs;

  const Result<Unit> done = GetParam().run(*this);

  ASSERT_TRUE(done.isFailure());
  EXPECT_TRUE(logs.contains("[LinkedExpense]")) << logs.lines().join('\n').toStdString();
  EXPECT_TRUE(logs.contains("nothing changed"));
  // Every trigger in the table is named fail, so this one statement removes whichever was
  // installed.
  db().execute("DROP TRIGGER fail");
  EXPECT_EQ(row(), rowBefore);
  EXPECT_EQ(fixedNow(), fixedBefore);
  EXPECT_EQ(store().getAll().data().size(), fixedCountBefore);  // none created and left behind
  EXPECT_TRUE(pushes->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Actions, LinkedExpenseOperationsTest, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<LinkedAction>& param) { return param.param.name; });

using LinkedExpenseUpdateTest = test::FixedExpenseLedgerTest;

// Uses the plain ledger without the parameter, since the expense here has to point at an id that
// was never stored.
TEST_F(LinkedExpenseUpdateTest, AnExclusionHasNothingToCarryToOnceTheFixedExpenseIsGone) {
  Expense e;
  e.store = "Gym";
  e.amount = 30000;
  e.categoryId = "food";
  e.date = calendar::localDateTime(2026, 3, 5).toMSecsSinceEpoch();
  e.fixedExpenseId = QStringLiteral("deleted-meanwhile");
  auto& expenses = *container().read(expenseRepositoryProvider);
  // The update has to address the stored row, so the id from the save goes back into the expense
  // first.
  e.id = expenses.save(e).data();
  e.isExcludedFromBudget = true;
  // The missing fixed expense must not turn into a failure: the exclusion is still written to the
  // expense itself.
  ASSERT_TRUE(container().read(linkedExpenseOperationsProvider)->updateExpense(e, e.fixedExpenseId).isSuccess());
  EXPECT_TRUE(expenses.getById(*e.id).data()->isExcludedFromBudget);
}

}  // namespace
}  // namespace brumelo
