#include "features/sync/data/sync_push_service.h"

#include <gtest/gtest.h>

#include "support/ledger_fixture.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

class SyncPushServiceTest : public test::LedgerTest {
 protected:
  SyncPushService& push = pushService();
};

TEST_F(SyncPushServiceTest, NothingIsSentWhileTheSessionIsInactiveOrForOtherTables) {
  auto backend = std::make_shared<test::RecordingPushBackend>();
  push.setCloud(backend);
  push.pushRow("expenses", Row{{"id", 1}});
  push.pushDelete("categories", "food");
  push.pushSingleton(Row{{"id", 1}});
  EXPECT_TRUE(backend->calls.empty());
  push.setSessionActive(true);
  push.pushRow("notification_settings", Row{{"id", 1}});
  push.pushDelete("batch_receipt_queue", "x", QString("c"));
  EXPECT_TRUE(backend->calls.empty());
}

TEST_F(SyncPushServiceTest, DeletesNeedACloudIdWhereRowsGetGeneratedOnes) {
  auto backend = recordPushes();
  test::LogCapture log;
  push.pushDelete("expenses", 5);
  EXPECT_TRUE(log.contains("[SyncPush] pushDelete(expenses) skipped: no cloud_id for needsCloudId table"));
  push.pushDelete("categories", "food");
  push.pushDelete("expenses", 5, QString("c-5"));
  ASSERT_EQ(backend->deletes().size(), 2u);
  EXPECT_EQ(backend->deletes()[0].cloudId, "food");
  EXPECT_EQ(backend->deletes()[1].backendTable, "sync_expenses");
  EXPECT_EQ(backend->deletes()[1].cloudId, "c-5");
}

// The cloud id made for an upload is written back to the row whatever else changed while the
// upload was in flight (the change's own push takes it up), unless the row got a cloud id meanwhile.
TEST_F(SyncPushServiceTest, CloudIdWriteBackKeepsOnlyACloudIdGivenWhileTheUploadWasInFlight) {
  struct Case {
    const char* name;
    const char* table;
    const char* change;  // run on the row (bound: its id) while the upload waits; empty: none
  };
  const Case cases[] = {
      {"unchanged", "expenses", ""},
      {"edited", "expenses", "UPDATE expenses SET store = 'b', updated_at = 't1' WHERE id = ?"},
      {"edited, same updated_at", "expenses", "UPDATE expenses SET memo = 'm' WHERE id = ?"},
      {"deleted", "expenses", "UPDATE expenses SET deleted_at = 't1', updated_at = 't1' WHERE id = ?"},
      {"given a cloud id", "expenses", "UPDATE expenses SET cloud_id = 'pulled' WHERE id = ?"},
      {"unchanged history", "category_budget_history", ""},
      {"history dates moved", "category_budget_history",
       "UPDATE category_budget_history SET created_at = 't1' WHERE id = ?"},
  };
  db().execute("INSERT INTO expenses (store, amount, categoryId, date, updated_at) VALUES ('a', 1.5, 'food', 1, 't0')");
  db().execute("INSERT INTO category_budget_history (category_id, budget_amount, created_at) VALUES ('food', 9, 't0')");
  auto backend = recordPushes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString select = QString("SELECT * FROM ") + c.table + " WHERE id = 1";
    db().execute(QString("UPDATE ") + c.table + " SET cloud_id = NULL");
    const Row uploaded = *db().queryFirst(select);
    backend->calls.clear();
    backend->gate.close();
    push.pushRow(c.table, uploaded);
    ASSERT_EQ(backend->calls.size(), 1u);
    ASSERT_EQ(backend->gate.waiting(), 1u);
    if (*c.change) db().execute(c.change, {1});
    Row expected = *db().queryFirst(select);
    backend->gate.release();
    const Row after = *db().queryFirst(select);
    if (expected.value("cloud_id").isNull()) expected.set("cloud_id", backend->upserts().at(0).row.value("cloud_id"));
    EXPECT_EQ(after, expected);
  }
}

class RefusingBackend : public test::RecordingPushBackend {
 public:
  QCoro::Task<int> upsertRows(QString, QList<Row>) override {
    throw AppException("HTTP 500");
    co_return 0;
  }
  QCoro::Task<bool> softDelete(QString, QString) override {
    throw AppException("HTTP 500");
    co_return false;
  }
};

TEST_F(SyncPushServiceTest, RefusedPushesAreLoggedNotThrown) {
  push.setCloud(std::make_shared<RefusingBackend>());
  push.setSessionActive(true);
  test::LogCapture log;
  push.pushRow("expenses", Row{{"id", 1}, {"cloud_id", "c"}});
  push.pushDelete("expenses", 1, QString("c"));
  push.pushSingleton(Row{{"id", 1}, {"cloud_id", "x"}});
  EXPECT_TRUE(log.contains("[SyncPush] pushRow(expenses) failed: HTTP 500"));
  EXPECT_TRUE(log.contains("[SyncPush] pushDelete(expenses) failed: HTTP 500"));
  EXPECT_TRUE(log.contains("[SyncPush] pushSingleton(budgets) failed: HTTP 500"));
}

TEST_F(SyncPushServiceTest, SingletonDropsItsIdentityColumns) {
  auto backend = recordPushes();
  push.pushSingleton(Row{{"id", 1}, {"is_dirty", 0}, {"cloud_id", "x"}, {"monthly_budget", 100}});
  ASSERT_EQ(backend->upserts().size(), 1u);
  EXPECT_EQ(backend->upserts()[0].backendTable, "sync_budgets");
  EXPECT_EQ(backend->upserts()[0].row, (Row{{"monthly_budget", 100}, {"source_device", "desktop"}}));
}

}  // namespace
}  // namespace brumelo
