/*
 * Runs the budget history store against the fixture's database and checks what it saves, pushes
 * and reads back. History is a list of dated rows per category, and the budget of a month is
 * decided by the newest row up to that month's end. An empty amount is a real entry meaning the
 * budget was cleared, which is different from having no row at all.
 */
#include "data/category_budget_history_data_source.h"

#include <gtest/gtest.h>

#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

class CategoryBudgetHistoryTest : public test::LedgerTest {
 protected:
  // This initializer runs before SetUp, so helper() has to be usable as soon as the base class is
  // constructed.
  CategoryBudgetHistoryDataSource history{helper()};
  qint64 save(const QString& category, std::optional<qint64> amount, const QDateTime& at) {
    return history.save({std::nullopt, category, amount, at});
  }
};

TEST_F(CategoryBudgetHistoryTest, SaveInsertsAndPushesTheRowWithItsId) {
  // Recording has to start before the save, or its push would be missed.
  auto pushes = recordPushes();
  const qint64 id = save("food", std::nullopt, local(2025, 3, 1, 9));
  const Row row = *db().queryFirst("SELECT * FROM category_budget_history WHERE id = ?", {id});
  EXPECT_TRUE(row.value("budget_amount").isNull());
  EXPECT_EQ(row.value("created_at").text(), "2025-03-01T09:00:00.000");
  ASSERT_EQ(pushes->upserts().size(), 1u);
  const Row pushed = pushes->upserts()[0].row;
  EXPECT_EQ(pushes->upserts()[0].backendTable, "sync_category_budget_history");
  // A cleared budget must be sent as an explicit null, not left out of the row.
  EXPECT_TRUE(pushed.contains("budget_amount"));
  EXPECT_TRUE(pushed.value("budget_amount").isNull());
  EXPECT_EQ(pushed.value("category_id").text(), "food");
  // The cloud id made by the push is written back to the local row once the backend accepted it.
  EXPECT_EQ(db().queryFirst("SELECT cloud_id FROM category_budget_history WHERE id = ?", {id})->value("cloud_id"),
            pushed.value("cloud_id"));
}

TEST_F(CategoryBudgetHistoryTest, QueriesSkipSoftDeletedRows) {
  EXPECT_FALSE(history.hasAnyHistory());
  EXPECT_EQ(history.getOldestHistoryDate(), std::nullopt);
  EXPECT_EQ(history.updateAllDatesTo(local(2020, 1, 1)), 0);
  const qint64 id = save("food", 1000, local(2024, 5, 1));
  db().execute("UPDATE category_budget_history SET deleted_at = 'x' WHERE id = ?", {id});
  EXPECT_FALSE(history.hasAnyHistory());
  EXPECT_EQ(history.getOldestHistoryDate(), std::nullopt);
  EXPECT_EQ(history.updateAllDatesTo(local(2020, 1, 1)), 1);  // soft-deleted rows too

  save("cafe", 2000, local(2024, 6, 1));
  save("cafe", 3000, local(2024, 4, 1, 8));
  EXPECT_TRUE(history.hasAnyHistory());
  // The later save holds the older date, so insertion order plays no part. The soft-deleted food
  // row was moved to 2020-01-01 above and would win here if it were counted.
  EXPECT_EQ(history.getOldestHistoryDate(), local(2024, 4, 1, 8));

  db().execute("UPDATE category_budget_history SET created_at = 'garbage' WHERE deleted_at IS NULL");
  // An unreadable date must raise an error, because an empty result already means there is no
  // history.
  EXPECT_THROW(history.getOldestHistoryDate(), AppException);
}

TEST_F(CategoryBudgetHistoryTest, BudgetsOfAPastMonthTakeTheNewestRowUpToItsEnd) {
  save("food", 100000, local(2025, 1, 10));
  save("food", 120000, local(2025, 2, 28, 23, 59, 59));  // the last second of February still counts
  save("food", 150000, local(2025, 3, 1));               // after February's end
  save("cafe", 30000, local(2025, 1, 5));
  save("cafe", std::nullopt, local(2025, 2, 3));  // cleared
  save("living", 50000, local(2025, 3, 2));       // only later
  const auto budgets = history.getBudgetsForMonth(2025, 2);
  EXPECT_EQ(budgets.size(), 2);
  EXPECT_EQ(budgets.value("food"), 120000);
  // Cafe's newest row by the end of February is the cleared one, so the key is present without an
  // amount. Living has no row until March, so its key must be absent.
  ASSERT_TRUE(budgets.contains("cafe"));
  EXPECT_EQ(budgets.value("cafe"), std::nullopt);
  EXPECT_FALSE(budgets.contains("living"));
}

}  // namespace
}  // namespace brumelo

namespace brumelo {
namespace {

// Of two rows with equal times, the one saved last wins, whether or not the loser holds an amount.
// The rows date from 2020 and are read for 2025, so a budget also carries forward until a newer
// row replaces it.
TEST_F(CategoryBudgetHistoryTest, RowsWithTheSameNewestTimeAreDecidedByTheGreatestId) {
  save("food", 90000, local(2020, 1, 1));
  save("food", 30000, local(2020, 1, 1));
  save("cafe", std::nullopt, local(2020, 1, 1));
  save("cafe", 5000, local(2020, 1, 1));
  const auto budgets = history.getBudgetsForMonth(2025, 2);
  EXPECT_EQ(budgets.value("food"), std::optional<qint64>(30000));
  EXPECT_EQ(budgets.value("cafe"), std::optional<qint64>(5000));
}

TEST_F(CategoryBudgetHistoryTest, DecemberEndsAtItsLastSecondBeforeTheNewYear) {
  save("food", 1000, local(2025, 12, 31, 23, 59, 59));
  save("cafe", 2000, local(2026, 1, 1));
  // The end of month 12 has to roll over into the next year: one second before midnight counts,
  // midnight itself does not.
  const auto budgets = history.getBudgetsForMonth(2025, 12);
  EXPECT_EQ(budgets.value("food"), std::optional<qint64>(1000));
  EXPECT_FALSE(budgets.contains("cafe"));
}

}  // namespace
}  // namespace brumelo
