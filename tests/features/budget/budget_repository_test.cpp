/*
 * Checks how BudgetRepositoryImpl stores, updates and reads back the budget over a ledger
 * database, and how the two budget entities turn into rows and text. The repository tests work
 * through a clock held by the fixture and compare what the repository answers with what raw SQL
 * finds in the same database. Raw SQL also plants what the repository would not write itself:
 * back-dated history, a trigger that refuses an insert, malformed values. Tests that count pushes
 * start the recording at the point from which pushes should count.
 */
#include "features/budget/data/budget_repository_impl.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

class BudgetRepositoryTest : public test::LedgerTest {
 protected:
  QDateTime now = calendar::localDateTime(2026, 3, 15, 10, 30);
  // The clock reads the member at each call, so moving `now` inside a test dates the writes that
  // follow.
  BudgetRepositoryImpl repository{container().read(databaseHelperProvider), [this] { return now; }};

  // Goes past the repository, so an entry can carry a past or future time, or one that ties with
  // another.
  void addHistory(qint64 budget, const QString& createdAt) {
    db().execute("INSERT INTO budget_history (budget, created_at) VALUES (?, ?)", {budget, createdAt});
  }
  // A table name cannot be bound as a parameter, so it is joined into the text; callers pass
  // literals. COUNT(*) gives one row even for an empty table, so the result can be dereferenced.
  qint64 count(const char* table) {
    return *db().queryFirst(QString("SELECT COUNT(*) AS n FROM ") + table)->value("n").integer();
  }
  // A failed read is recorded here and answers -1, which no expected budget equals, so a loop over
  // months goes on to the next one.
  qint64 budgetFor(int year, int month) {
    const Result<qint64> result = repository.getBudgetForMonth(year, month);
    EXPECT_TRUE(result.isSuccess()) << result.toString().toStdString();
    return result.isSuccess() ? result.data() : -1;
  }
};

// Having no budget is a success that holds nullopt, not a failure, and a month then reads as 0.
TEST_F(BudgetRepositoryTest, WithoutAnyBudgetEveryMonthIsZero) {
  const auto current = repository.getCurrent();
  ASSERT_TRUE(current.isSuccess());
  EXPECT_EQ(current.data(), std::nullopt);
  EXPECT_EQ(budgetFor(2026, 3), 0);
}

TEST_F(BudgetRepositoryTest, TheMonthTakesTheNewestHistoryUpToItsLastSecond) {
  ASSERT_TRUE(repository.save({std::nullopt, 700000, 0, 0, std::nullopt, std::nullopt}).isSuccess());
  // The save above also recorded history at the fixture's time, 15 March. Left in place, that
  // 700000 would win over the 5 March entry planted below.
  db().execute("DELETE FROM budget_history");
  addHistory(300000, "2026-01-10T09:00:00.000");
  addHistory(500000, "2026-03-05T09:00:00.000");
  addHistory(800000, "2026-05-31T23:59:59.500");  // after May's bound: counts from June
  addHistory(900000, "2026-07-31T23:59:58.000");
  addHistory(910000, "2026-07-31T23:59:58.000");  // same time: the greatest id wins
  // The amount 1 is there for the UPDATE to find the row by. Were deleted entries counted,
  // February would read 1; it reads 300000, carried over from January.
  addHistory(1, "2026-02-01T00:00:00.000");
  db().execute("UPDATE budget_history SET deleted_at = '2026-02-02T00:00:00.000' WHERE budget = 1");
  // May still reads 500000 because the entry of 31 May 23:59:59.500 misses it. Month 13 is not
  // refused: it takes the newest entry, 910000.
  const struct {
    int year, month;
    qint64 budget;
  } cases[] = {{2025, 12, 700000},  // before the first entry: the current budget
               {2026, 1, 300000},  {2026, 2, 300000}, {2026, 3, 500000}, {2026, 5, 500000},
               {2026, 6, 800000},  {2026, 7, 910000}, {2026, 13, 910000}};
  for (const auto& c : cases) EXPECT_EQ(budgetFor(c.year, c.month), c.budget) << c.year << "-" << c.month;
}

TEST_F(BudgetRepositoryTest, SaveWritesTheBudgetAndItsHistoryAndPushesBoth) {
  auto pushes = recordPushes();
  const BudgetEntity budget{std::nullopt, 1500000, 3000000, 200000, std::nullopt, std::nullopt};
  ASSERT_TRUE(repository.save(budget).isSuccess());
  ASSERT_TRUE(repository.save(budget).isSuccess());  // the same amount again still records it

  const auto current = repository.getCurrent();
  ASSERT_TRUE(current.isSuccess() && current.data());
  // The second save got a row of its own, and getCurrent answers with that one.
  EXPECT_EQ(current.data()->id, 2);
  EXPECT_EQ(current.data()->monthlyBudget, 1500000);
  EXPECT_EQ(current.data()->createdAt, now);
  EXPECT_EQ(current.data()->updatedAt, now);
  const auto history = db().query("SELECT budget, created_at FROM budget_history");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].value("created_at").text(), "2026-03-15T10:30:00.000");

  const auto upserts = pushes->upserts();
  // Two saves push two rows each, the budget before its history entry.
  ASSERT_EQ(upserts.size(), 4u);
  EXPECT_EQ(upserts[0].backendTable, "sync_budgets");
  EXPECT_EQ(upserts[0].row.value("monthly_budget"), SqlValue(1500000));
  EXPECT_EQ(upserts[0].row.value("income"), SqlValue(3000000));
  EXPECT_EQ(upserts[1].backendTable, "sync_budget_history");
  EXPECT_EQ(upserts[1].row.value("budget"), SqlValue(1500000));
}

TEST_F(BudgetRepositoryTest, AFailedHistoryWriteLeavesNoBudgetAndPushesNothing) {
  auto pushes = recordPushes();
  // Refuses the history insert alone, so a budget row found afterwards would mean that the two
  // writes do not stand or fall together.
  db().execute("CREATE TRIGGER refuse BEFORE INSERT ON budget_history BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
  const Result<Unit> result = repository.save({std::nullopt, 1000, 0, 0, std::nullopt, std::nullopt});
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.message().startsWith("Failed to save budget: ")) << result.message().toStdString();
  EXPECT_TRUE(result.message().contains("disk says no"));
  // The cause travels in the message here; a failed read below has a fixed message and carries the
  // error beside it.
  EXPECT_FALSE(result.error());
  EXPECT_EQ(count("budgets"), 0);
  EXPECT_TRUE(pushes->calls.empty());
}

TEST_F(BudgetRepositoryTest, UpdateRecordsHistoryOnlyWhenTheAmountChanges) {
  ASSERT_TRUE(repository.save({std::nullopt, 1000, 0, 0, std::nullopt, std::nullopt}).isSuccess());
  BudgetEntity stored = *repository.getCurrent().data();
  // Recording starts after the first save, so its two pushes are not in the counts below.
  auto pushes = recordPushes();
  now = now.addDays(1);

  stored.income = 5000;
  ASSERT_TRUE(repository.update(stored).isSuccess());
  EXPECT_EQ(count("budget_history"), 1);
  stored.monthlyBudget = 2000;
  ASSERT_TRUE(repository.update(stored).isSuccess());
  EXPECT_EQ(count("budget_history"), 2);

  const BudgetEntity updated = *repository.getCurrent().data();
  EXPECT_EQ(updated.income, 5000);
  EXPECT_EQ(updated.createdAt, now.addDays(-1));  // the stored creation time stays
  EXPECT_EQ(updated.updatedAt, now);
  EXPECT_EQ(pushes->upserts().size(), 3u);  // two budget rows and one history entry

  // A missing id and an unknown one are both refused with nothing written or pushed, as the
  // unchanged counts show.
  EXPECT_EQ(repository.update({std::nullopt, 1, 0, 0, {}, {}}).message(), "Budget ID is required");
  EXPECT_EQ(repository.update({99, 1, 0, 0, {}, {}}).message(), "Budget not found for update");
  EXPECT_EQ(count("budget_history"), 2);
  EXPECT_EQ(pushes->upserts().size(), 3u);
}

TEST_F(BudgetRepositoryTest, MalformedSyncedRowsAreFailures) {
  // SQLite keeps text that is no number as text even in a numeric column, so the insert succeeds
  // and the read is what fails.
  db().execute("INSERT INTO budgets (monthly_budget) VALUES ('lots')");
  const auto current = repository.getCurrent();
  ASSERT_TRUE(current.isFailure());
  EXPECT_EQ(current.message(), "Failed to fetch budget");
  EXPECT_TRUE(current.error());
  // With no history the month falls back to the current budget, so the failure is that of the
  // budget read.
  EXPECT_EQ(repository.getBudgetForMonth(2026, 3).message(), "Failed to fetch budget");

  // This text sorts before the end of March, so the entry is picked for the month and its
  // unreadable date gives the other message.
  db().execute("INSERT INTO budget_history (budget, created_at) VALUES (1000, '2026-01-1x')");
  EXPECT_EQ(repository.getBudgetForMonth(2026, 3).message(), "Failed to fetch monthly budget");
}

TEST(BudgetEntityTest, RowFormTextFormAndValueEquality) {
  const QDateTime created = calendar::localDateTime(2026, 1, 2, 3, 4, 5, 6);
  const BudgetEntity budget{7, 100, 200, 30, created, std::nullopt};
  EXPECT_EQ(budget.toString(),
            "BudgetEntity(id: 7, monthlyBudget: 100, income: 200, fixedExpenses: 30, "
            "createdAt: 2026-01-02 03:04:05.006, updatedAt: null)");
  const QDateTime now = created.addDays(1);
  const Row row = budget.toMap(now);
  EXPECT_EQ(row.columns(),
            QStringList({"id", "monthly_budget", "income", "fixed_expenses", "created_at", "updated_at"}));
  EXPECT_EQ(row.value("updated_at").text(), "2026-01-03T03:04:05.006");
  BudgetEntity back = BudgetEntity::fromMap(row);
  EXPECT_EQ(back.updatedAt, now);
  // toMap stamped the row with the time it was given, so that field is cleared before comparing
  // with the original.
  back.updatedAt = std::nullopt;
  EXPECT_EQ(back, budget);
  EXPECT_EQ(qHash(back), qHash(budget));
  // A null amount and absent columns read as the defaults.
  EXPECT_EQ(BudgetEntity::fromMap(Row{{"monthly_budget", nullptr}}), BudgetEntity{});

  const BudgetHistoryEntity entry{std::nullopt, 5, created};
  EXPECT_EQ(entry.toString(), "BudgetHistoryEntity(id: null, budget: 5, createdAt: 2026-01-02 03:04:05.006)");
  // A null id is left out of the row, which leaves the database to assign one.
  EXPECT_EQ(entry.toMap().columns(), QStringList({"budget", "created_at"}));
}

}  // namespace
}  // namespace brumelo
