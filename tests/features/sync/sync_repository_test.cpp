#include "features/sync/data/sync_repository.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "services/expense_data_version.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "support/statement_log.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncRepositoryTest : public test::SyncTest {
 protected:
  SyncRepositoryTest() { signIn(); }
  SyncResult pull(bool full) {
    const auto repo = repository();
    auto result = test::await(full ? repo->pullAll() : repo->pullIncremental());
    EXPECT_TRUE(result.isSuccess()) << result.message().toStdString();
    return result.isSuccess() ? result.data() : SyncResult{};
  }
};

TEST_F(SyncRepositoryTest, FullThenIncrementalPullBringsRowsChangesAndDeletes) {
  sync_.seed("sync_expenses", cloudExpenses(3));
  sync_.seed("sync_categories", QJsonArray{QJsonObject{{"user_id", kUser},
                                                       {"cloud_id", "pet"},
                                                       {"name", "Pet"},
                                                       {"emoji", "🐶"},
                                                       {"sort_order", 12},
                                                       {"is_default", false},
                                                       {"sync_version", 4}}});
  const SyncResult first = pull(true);
  EXPECT_EQ(first.pulled, 4);
  EXPECT_TRUE(first.errors.isEmpty());
  EXPECT_EQ(localCount("expenses", "cloud_id LIKE 'c-%' AND categoryId = 'food' AND is_refunded = 0"), 3);
  EXPECT_EQ(localCount("categories", "id = 'pet' AND sortOrder = 12 AND isDefault = 0"), 1);
  const SyncMeta meta = local_->getSyncMeta();
  EXPECT_EQ(meta.lastSyncVersion, 4);
  EXPECT_EQ(meta.syncUserId, kUser);

  // Another device changes one row and deletes another; a deleted key that matches nothing counts too.
  sync_.seed("sync_expenses", QJsonArray{cloudExpense("c-0", 5, "2025-03-03T00:00:00Z")});
  QJsonObject gone = cloudExpense("c-1", 6);
  gone["deleted_at"] = "2025-03-03T00:00:00Z";
  QJsonObject unknown = cloudExpense("never-here", 7);
  unknown["deleted_at"] = "2025-03-03T00:00:00Z";
  sync_.seed("sync_expenses", QJsonArray{gone, unknown});
  const SyncResult second = pull(false);
  EXPECT_EQ(second.pulled, 3);
  EXPECT_EQ(localCount("expenses", "cloud_id = 'c-1' AND deleted_at IS NOT NULL"), 1);
  EXPECT_EQ(localCount("expenses", "cloud_id LIKE 'c-%'"), 3);  // no duplicates
  EXPECT_EQ(local_->getSyncMeta().lastSyncVersion, 7);
  // Nothing new: success with nothing pulled, the watermark kept, the time written again.
  now_ = now_.addSecs(60);
  EXPECT_EQ(pull(false).pulled, 0);
  EXPECT_EQ(local_->getSyncMeta().lastSyncVersion, 7);
  EXPECT_EQ(local_->getSyncMeta().lastSyncAt, now_.toLocalTime());
}

// A pull names the months of the payments of fixed expenses it brought (a month registered on both
// devices is folded there); an expense of no fixed expense names none.
TEST_F(SyncRepositoryTest, APullNamesTheMonthsOfThePaymentsItBrought) {
  QJsonObject january = cloudExpense("rent-january", 1);
  january["is_fixed_expense"] = true;
  january["fixed_expense_id"] = "rent";
  january["date"] = calendar::localDateTime(2025, 1, 25).toMSecsSinceEpoch();
  sync_.seed("sync_expenses", QJsonArray{january, cloudExpense("lunch", 2)});
  EXPECT_EQ(pull(true).paymentMonths, QList<int>{202501});
  sync_.seed("sync_expenses", QJsonArray{cloudExpense("dinner", 3)});
  EXPECT_EQ(pull(false).paymentMonths, QList<int>{});
}

TEST_F(SyncRepositoryTest, AFailingTableKeepsTheWatermarkSoItsRowsArriveLater) {
  sync_.seed("sync_expenses", cloudExpenses(2, 10));
  sync_.seed("sync_gifticons", QJsonArray{QJsonObject{{"user_id", kUser},
                                                      {"cloud_id", "g"},
                                                      {"image_path", "/g.png"},
                                                      {"expiry_date", "2025-12-31"},
                                                      {"sync_version", 3}}});
  local_->updateSyncMeta(SyncMeta{std::nullopt, 1, kUser});
  double_.failNext("/rest/v1/sync_expenses", 500);
  test::LogCapture log;
  const SyncResult failed = pull(false);
  ASSERT_EQ(failed.errors.size(), 1);
  EXPECT_TRUE(failed.errors[0].startsWith("pull expenses: ")) << failed.errors[0].toStdString();
  EXPECT_EQ(local_->getSyncMeta().lastSyncVersion, 1);
  EXPECT_TRUE(local_->getSyncMeta().lastSyncAt.has_value());
  EXPECT_EQ(localCount("expenses", "cloud_id LIKE 'c-%'"), 0);

  const SyncResult next = pull(false);
  EXPECT_TRUE(next.errors.isEmpty());
  EXPECT_EQ(localCount("expenses", "cloud_id LIKE 'c-%'"), 2);
  EXPECT_EQ(local_->getSyncMeta().lastSyncVersion, 11);
}

// The watermark the ledger holds may be another account's, left where a switch of accounts found a
// long job holding the ledger: an incremental pull of this account reads from the start, and a
// failed table leaves it no watermark of its own, so rows below the other's still arrive.
TEST_F(SyncRepositoryTest, AnIncrementalPullDoesNotGoOnFromAnotherAccountsWatermark) {
  sync_.seed("sync_expenses", cloudExpenses(2, 5));
  local_->updateSyncMeta(SyncMeta{std::nullopt, 20, kOtherUser});
  double_.failNext("/rest/v1/sync_categories", 500);
  EXPECT_EQ(pull(false).errors.size(), 1);
  EXPECT_EQ(localCount("expenses", "cloud_id LIKE 'c-%'"), 2);
  const SyncMeta afterFailure = local_->getSyncMeta();
  EXPECT_EQ(afterFailure.lastSyncVersion, 0);
  EXPECT_EQ(afterFailure.syncUserId, kUser);

  db().execute("DELETE FROM expenses");
  local_->updateSyncMeta(SyncMeta{std::nullopt, 20, kOtherUser});
  EXPECT_TRUE(pull(false).errors.isEmpty());
  EXPECT_EQ(localCount("expenses", "cloud_id LIKE 'c-%'"), 2);
  EXPECT_EQ(local_->getSyncMeta().lastSyncVersion, 6);
}

TEST_F(SyncRepositoryTest, SingletonTakesTheNewestLiveRowAndDeletesOnlyByItsCloudId) {
  db().execute("INSERT INTO user_stats (current_streak, updated_at, cloud_id) VALUES (1, '2000-01-01', 'stats-1')");
  sync_.seed("sync_user_stats", QJsonArray{QJsonObject{{"user_id", kUser},
                                                       {"cloud_id", "stats-1"},
                                                       {"current_streak", 5},
                                                       {"updated_at", "2025-03-01T00:00:00Z"},
                                                       {"sync_version", 8}}});
  // Two rows of one singleton as an older backend may hold them: the higher version wins.
  double_.defineTable("sync_budgets", {{"user_id", "monthly_budget"}, {}, {}, "user_id", 1000});
  sync_.seed("sync_budgets", QJsonArray{QJsonObject{{"user_id", kUser},
                                                    {"monthly_budget", 900},
                                                    {"sync_version", 9},
                                                    {"updated_at", "2025-03-02T00:00:00Z"}},
                                        QJsonObject{{"user_id", kUser},
                                                    {"monthly_budget", 100},
                                                    {"sync_version", 2},
                                                    {"updated_at", "2025-03-01T00:00:00Z"}}});
  EXPECT_TRUE(pull(true).errors.isEmpty());
  EXPECT_EQ(localCount("budgets", "monthly_budget = 900 AND deleted_at IS NULL"), 1);
  EXPECT_EQ(localCount("budgets", "monthly_budget = 100"), 0);
  EXPECT_EQ(localCount("user_stats", "current_streak = 5"), 1);

  // A deleted singleton row named by the server's own id deletes nothing; one with a cloud id does.
  sync_.seed("sync_user_stats", QJsonArray{QJsonObject{{"user_id", kUser},
                                                       {"id", 1},
                                                       {"cloud_id", QJsonValue::Null},
                                                       {"deleted_at", "2025-03-03T00:00:00Z"},
                                                       {"sync_version", 20}}});
  EXPECT_TRUE(pull(false).errors.isEmpty());
  EXPECT_EQ(localCount("user_stats", "deleted_at IS NULL"), 1);
  QJsonObject deleted{
      {"user_id", kUser}, {"cloud_id", "stats-1"}, {"deleted_at", "2025-03-03T00:00:00Z"}, {"sync_version", 21}};
  sync_.seed("sync_user_stats", QJsonArray{deleted});
  EXPECT_TRUE(pull(false).errors.isEmpty());
  EXPECT_EQ(localCount("user_stats", "deleted_at IS NULL"), 0);
}

// The screens read again after a pull only when it brought rows: a pull that found nothing new
// writes only its bookkeeping, and that moves neither the data version nor the journal mode.
TEST_F(SyncRepositoryTest, OnlyAPullThatBringsRowsMovesTheDataVersion) {
  double_.defineTable("sync_budgets", {{"user_id", "monthly_budget"}, {}, {}, "user_id", 1000});
  pull(true);
  container().read(expenseDataVersionProvider);
  test::nextTurn();
  const struct {
    const char* what;
    const char* table;
    QJsonObject row;
    int moves;
  } cases[] = {
      {"nothing new", nullptr, {}, 0},
      {"an expense", "sync_expenses", cloudExpense("c-new", 30), 1},
      {"the budget settings", "sync_budgets",
       QJsonObject{{"user_id", kUser}, {"monthly_budget", 700}, {"sync_version", 31},
                   {"updated_at", "2025-03-05T00:00:00Z"}},
       1},
      {"a category", "sync_categories",
       QJsonObject{{"user_id", kUser}, {"cloud_id", "pet"}, {"name", "Pet"}, {"emoji", "🐶"}, {"sort_order", 12},
                   {"is_default", false}, {"sync_version", 32}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.table) sync_.seed(c.table, QJsonArray{c.row});
    now_ = now_.addSecs(60);
    const int before = container().read(expenseDataVersionProvider);
    QStringList statements;
    {
      test::StatementLog log(db().handle());
      EXPECT_EQ(pull(false).pulled, c.moves);
      // The switch back from the write-ahead log may still run on the connection's worker.
      ASSERT_TRUE(test::waitUntil([&] { return !db().writeTurnTaken(); }));
      statements = log.statements();
    }
    test::nextTurn();
    EXPECT_EQ(container().read(expenseDataVersionProvider), before + c.moves);
    EXPECT_EQ(statements.filter("journal_mode = WAL").size(), c.moves) << statements.join('\n').toStdString();
    EXPECT_EQ(local_->getSyncMeta().lastSyncAt, now_.toLocalTime());
  }
}

TEST_F(SyncRepositoryTest, PullsNothingWithoutASignedInUser) {
  test::await(client_->auth().signOut());
  const auto result = test::await(repository()->pullIncremental());
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.message().startsWith("Pull failed: "));
  EXPECT_EQ(localCount("sync_meta"), 0);
}

// The watermark a full pull stores passes the deletes it reads: a row of this ledger deleted on the
// backend since is deleted here too, unless it holds a later edit not sent yet.
TEST_F(SyncRepositoryTest, FullPullAppliesTheBackendsDeletesOfRowsThisLedgerHolds) {
  for (const char* id : {"sent", "edited later"}) {
    db().execute("INSERT INTO expenses (store, amount, categoryId, date, cloud_id, updated_at, is_dirty) "
                 "VALUES (?, 1, 'food', 1, ?, ?, ?)",
                 {id, id, QString(id) == "sent" ? "2025-03-01T00:00:00.000Z" : "2025-03-03T00:00:00.000Z",
                  QString(id) == "sent" ? 0 : 1});
    QJsonObject gone = cloudExpense(id, 0, "2025-03-02T00:00:00.000Z");
    gone.remove("sync_version");
    gone["deleted_at"] = "2025-03-02T00:00:00.000Z";
    sync_.write("sync_expenses", {gone});
  }
  EXPECT_TRUE(pull(true).errors.isEmpty());
  EXPECT_EQ(localCount("expenses", "cloud_id = 'sent' AND deleted_at IS NOT NULL AND is_dirty = 0"), 1);
  EXPECT_EQ(localCount("expenses", "cloud_id = 'edited later' AND deleted_at IS NULL AND is_dirty = 1"), 1);
}

TEST_F(SyncRepositoryTest, FullPullLogsGifticonsWithImagesAndMarksNothingDeleted) {
  db().execute("INSERT INTO expenses (store, amount, categoryId, date, cloud_id) VALUES ('local', 1, 'food', 1, 'x')");
  sync_.seed("sync_gifticons", QJsonArray{QJsonObject{{"user_id", kUser},
                                                      {"cloud_id", "g1"},
                                                      {"expiry_date", "2025-12-31"},
                                                      {"image_path", "/p.png"},
                                                      {"sync_version", 1}}});
  test::LogCapture log;
  EXPECT_TRUE(pull(true).errors.isEmpty());
  EXPECT_EQ(localCount("expenses", "deleted_at IS NULL"), 1);
  EXPECT_TRUE(log.contains("[Sync] GifticonPathHelper not initialized, skipping download for g1"));
  EXPECT_TRUE(log.contains("[Sync] Pull expenses: 0 rows"));
}

}  // namespace
}  // namespace brumelo
