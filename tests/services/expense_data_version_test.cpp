// The data version follows the ledger's commits, whoever wrote.
#include "services/expense_data_version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "data/database.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

// The tests compare differences from a version read beforehand, never absolute values.
class ExpenseDataVersionTest : public test::LedgerTest {
 protected:
  ExpenseDataVersionTest() {
    db();  // the file is open and seeded before the first reading of the version
    container().read(expenseDataVersionProvider);
    // Whatever opening, seeding or the first reading left pending runs here, not inside a test's
    // count.
    test::nextTurn();
  }
  int version() { return container().read(expenseDataVersionProvider); }
  // Outside a Transaction each call commits by itself; inside one it waits for that transaction's
  // commit.
  void insertRow(Database& d, const QString& store) {
    d.execute(QStringLiteral("INSERT INTO expenses (store, amount, categoryId, date) VALUES (?, 100, 'food', 1)"),
              {store});
  }
};

// The cases run in order on one database, so rows and the trigger of earlier cases stay. That does
// no harm because each case reads its own starting version.
TEST_F(ExpenseDataVersionTest, EachTurnWithACommittedWriteMovesItOnceAndNothingElseDoes) {
  const struct {
    const char* what;
    std::function<void(Database&)> write;
    int moves;
  } cases[] = {
      {"a statement outside a transaction", [&](Database& d) { insertRow(d, "a"); }, 1},
      {"a committed transaction of two writes",
       [&](Database& d) {
         // Two inserts but one commit, hence one step.
         Transaction transaction(d);
         insertRow(d, "b");
         insertRow(d, "c");
         transaction.commit();
       },
       1},
      {"two commits in one turn",
       [&](Database& d) {
         insertRow(d, "d");
         insertRow(d, "e");
       },
       1},
      {"a rolled-back transaction",
       [&](Database& d) {
         // Goes out of scope without commit(), which rolls the insert back; a write that never
         // lands must not move the version.
         Transaction transaction(d);
         insertRow(d, "f");
       },
       0},
      {"a read", [](Database& d) { d.query(QStringLiteral("SELECT * FROM expenses")); }, 0},
      // The sync's bookkeeping (upload marks, the pull's watermark) is no change of the data.
      {"bookkeeping alone, inside a transaction and outside",
       [](Database& d) {
         // Covers both forms below: the first update commits by itself, the second through the
         // transaction.
         const BookkeepingWrites bookkeeping(d);
         d.execute(QStringLiteral("UPDATE expenses SET is_dirty = 1"));
         Transaction transaction(d);
         d.execute(QStringLiteral("UPDATE expenses SET is_dirty = 0"));
         transaction.commit();
       },
       0},
      {"bookkeeping committed with a write of data",
       [&](Database& d) {
         Transaction transaction(d);
         insertRow(d, "g");
         // Opened after the insert, so the transaction holds both kinds of write, and the one
         // write of data is enough to count.
         const BookkeepingWrites bookkeeping(d);
         d.execute(QStringLiteral("UPDATE expenses SET is_dirty = 1"));
         transaction.commit();
       },
       1},
      {"a write of data after bookkeeping in the same turn",
       [&](Database& d) {
         {
           // The inner block ends this scope before the insert, which would otherwise pass for
           // bookkeeping too.
           const BookkeepingWrites bookkeeping(d);
           d.execute(QStringLiteral("UPDATE expenses SET is_dirty = 0"));
         }
         insertRow(d, "h");
       },
       1},
      {"bookkeeping rolled back, then a write of data",
       [&](Database& d) {
         {
           const BookkeepingWrites bookkeeping(d);
           // Declared after the bookkeeping scope and so destroyed first: the rollback happens
           // while that scope is open. Nothing of it may linger and hide the insert that follows.
           Transaction transaction(d);
           d.execute(QStringLiteral("UPDATE expenses SET is_dirty = 1"));
         }
         insertRow(d, "i");
       },
       1},
      {"a transaction that changes nothing",
       [](Database& d) {
         Transaction transaction(d);
         // No row has the id -1, so the commit succeeds without having changed anything.
         d.execute(QStringLiteral("UPDATE expenses SET store = 'x' WHERE id = -1"));
         transaction.commit();
       },
       0},
      {"a write refused by a trigger",
       [&](Database& d) {
         // The trigger refuses that one store name, so inserts by other cases still pass. Creating
         // it happens in the same turn, so the expected 0 covers this statement as well.
         d.execute(
             QStringLiteral("CREATE TRIGGER IF NOT EXISTS refuse BEFORE INSERT ON expenses WHEN NEW.store = 'REFUSED' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
         EXPECT_THROW(insertRow(d, "REFUSED"), DatabaseException);
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = version();
    c.write(db());
    EXPECT_EQ(version(), before) << "raised before the writer's turn ends";
    // The raise is delivered here, once for the whole turn; that is why two commits in one turn
    // count as one step.
    test::nextTurn();
    EXPECT_EQ(version(), before + c.moves);
  }
}

// A writer of many small commits (a pull's chunks) paces them: while its scope lives they move the
// version at most once per pace (here longer than the test), and once when the last scope ends.
TEST_F(ExpenseDataVersionTest, PacedCommitsMoveItAtTheirPaceAndOnceAtTheEnd) {
  using std::chrono::hours;
  using std::chrono::milliseconds;
  const struct {
    const char* what;
    milliseconds pace;
    std::function<void(Database&)> write;  // run in each of three turns
    // The total over the three turns, not per turn: with no pace, three commits give 3.
    int movesWhilePaced;
    // What ending the scope adds: 1 if commits were held back, 0 if nothing was left to tell.
    int movesAtTheEnd;
  } cases[] = {
      {"commits of data", hours(1), [&](Database& d) { insertRow(d, "a"); }, 0, 1},
      {"bookkeeping alone", hours(1),
       [](Database& d) {
         const BookkeepingWrites bookkeeping(d);
         d.execute(QStringLiteral("UPDATE expenses SET is_dirty = 1"));
       },
       0, 0},
      {"a read", hours(1), [](Database& d) { d.query(QStringLiteral("SELECT * FROM expenses")); }, 0, 0},
      {"a scope inside the scope", hours(1),
       [&](Database& d) {
         // The inner scope asks for no pace, yet the outer hour holds. Its end in each turn
         // releases nothing either; the one step comes when the outer scope ends.
         const PacedCommits inner(d, milliseconds(0));
         insertRow(d, "b");
       },
       0, 1},
      {"no pace", milliseconds(0), [&](Database& d) { insertRow(d, "c"); }, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = version();
    // Held by pointer so that the test can end the scope at a chosen point and still look at the
    // version afterwards.
    auto paced = std::make_unique<PacedCommits>(db(), c.pace);
    for (int turn = 0; turn < 3; ++turn) {
      c.write(db());
      test::nextTurn();
    }
    EXPECT_EQ(version(), before + c.movesWhilePaced);
    paced.reset();
    // As with a plain commit, the closing step is checked after a turn of the loop.
    test::nextTurn();
    EXPECT_EQ(version(), before + c.movesWhilePaced + c.movesAtTheEnd);
  }
}

TEST_F(ExpenseDataVersionTest, AnAnnouncementInTheWritersTurnTakesThePlaceOfTheCommitsRaise) {
  const int before = version();
  insertRow(db(), "a");
  // Raises the version at once, without waiting for the turn to end as a commit does.
  notifyExpenseDataChanged(container());
  EXPECT_EQ(version(), before + 1);
  // The insert's own raise would fall due in this turn; as the announcement already covered it,
  // the version stays at one step and not two.
  test::nextTurn();
  EXPECT_EQ(version(), before + 1);
  notifyExpenseDataChanged(container());  // no write at all: still one step
  EXPECT_EQ(version(), before + 2);
}

TEST_F(ExpenseDataVersionTest, TheFixedExpenseRegistrationMovesItWithoutAnnouncing) {
  // Payment day 1 has been reached on whatever day of the month the test runs, so the expected
  // count of 1 does not depend on the date.
  db().execute(
      QStringLiteral("INSERT INTO fixed_expenses (id, name, amount, payment_day, category_id, is_active, created_at) "
                     "VALUES ('rent', 'Rent', 500000, 1, 'living', 1, 0)"));
  // This insert is a commit as well; its step has to pass before the starting version is read.
  test::nextTurn();
  const int before = version();
  const Result<int> registered =
      container().read(fixedExpenseAutoRegistrationServiceProvider)->registerMonthlyFixedExpenses();
  ASSERT_TRUE(registered.isSuccess()) << registered.message().toStdString();
  ASSERT_EQ(registered.data(), 1);
  test::nextTurn();
  // The test calls no notifyExpenseDataChanged, so this step comes with the registration itself.
  EXPECT_EQ(version(), before + 1);
}

}  // namespace
}  // namespace brumelo
