// Pulls against a backend that changes under them, answers rows the ledger cannot hold or never
// stops answering: no row is lost, and the watermark never passes a row not stored.
#include <gtest/gtest.h>

#include "data/database.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncPullHostileTest : public test::SyncTest {
 protected:
  SyncPullHostileTest() { signIn(); }

  Result<SyncResult> pull(bool full) {
    const auto repo = repository();
    if (full) return test::await(repo->pullAll());
    return test::await(repo->pullIncremental());
  }
  // A write of another device: the row gets the backend's next version.
  void writeElsewhere(const QString& table, const QJsonObject& row) { sync_.write(table, QJsonArray{row}); }
  // Runs `change` before the `nth` read (counting from 1) of `table`; the first read of every
  // table asks for its highest version.
  void beforeRead(const QString& table, int nth, std::function<void()> change) {
    auto reads = std::make_shared<int>(0);
    double_.onRead(table, [reads, nth, change](const DoubleCall&) {
      if (++*reads == nth) change();
    });
  }
  qint64 watermark() { return local_->getSyncMeta().lastSyncVersion; }
  // The phone's category "Pet" at `version`, a table beside the expenses.
  void seedPetCategory(qint64 version) {
    sync_.seed("sync_categories", QJsonArray{QJsonObject{{"user_id", kUser},
                                                         {"cloud_id", "pet"},
                                                         {"name", "Pet"},
                                                         {"emoji", "🐶"},
                                                         {"sort_order", 12},
                                                         {"deleted_at", QJsonValue::Null},
                                                         {"sync_version", version}}});
  }
  // Empties the table on both sides and forgets the watermark.
  void startOver(const QString& localTable) {
    db().execute("DELETE FROM " + localTable);
    db().execute("DELETE FROM sync_meta");
    double_.findTable("sync_" + localTable)->clear();
  }
};

TEST_F(SyncPullHostileTest, ARowChangedOnAPageAlreadyReadShiftsNoOtherRowOut) {
  sync_.seed("sync_expenses", cloudExpenses(2500));
  // After the first page: another device edits a row of that page, so that it sorts last.
  beforeRead("sync_expenses", 3, [this] {
    QJsonObject edited = cloudExpense("c-10", 0, "2025-03-02T00:00:00Z");
    edited["store"] = "edited";
    writeElsewhere("sync_expenses", edited);
  });
  const auto result = pull(true);
  ASSERT_TRUE(result.isSuccess());
  EXPECT_TRUE(result.data().errors.isEmpty());
  EXPECT_EQ(localCount("expenses", "cloud_id LIKE 'c-%'"), 2500);
  EXPECT_EQ(localCount("expenses", "cloud_id = 'c-10' AND store = 'edited'"), 1);
  // The edit came after the versions were taken: the next pull asks for it again.
  EXPECT_EQ(watermark(), 2500);
}

TEST_F(SyncPullHostileTest, ARowWrittenToATableAlreadyReadIsAskedForByTheNextPull) {
  sync_.seed("sync_expenses", cloudExpenses(2500));
  const QJsonObject pet{{"user_id", kUser},
                        {"cloud_id", "pet"},
                        {"name", "Pet"},
                        {"emoji", "🐶"},
                        {"sort_order", 12},
                        {"is_default", false},
                        {"deleted_at", QJsonValue::Null},
                        {"updated_at", "2025-03-02T00:00:00Z"}};
  // The categories have been read by the time the expenses' second page is asked for.
  beforeRead("sync_expenses", 3, [&] { writeElsewhere("sync_categories", pet); });
  ASSERT_TRUE(pull(true).isSuccess());
  EXPECT_EQ(localCount("categories", "id = 'pet'"), 0);
  EXPECT_EQ(watermark(), 2500);

  const auto next = pull(false);
  ASSERT_TRUE(next.isSuccess());
  EXPECT_EQ(localCount("categories", "id = 'pet'"), 1);
  EXPECT_EQ(watermark(), 2501);
}

// This PC and the phone both write the month's history row at the month's turn, each with its own
// cloud id: the pulled row meets the local one by year and month, and the later one wins.
TEST_F(SyncPullHostileTest, AMonthsHistoryRowMeetsTheLocalRowOfTheSameMonth) {
  struct Case {
    const char* name;
    const char* cloudUpdatedAt;
    int budget;
    const char* cloudId;
  };
  const Case cases[] = {
      {"the phone's is later", "2025-03-01T00:10:00Z", 200, "phone-3"},
      {"this PC's is later", "2025-02-28T00:00:00Z", 100, "pc-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver("monthly_budget_history");
    db().execute(
        "INSERT INTO monthly_budget_history (year, month, budget, cloud_id, updated_at) "
        "VALUES (2025, 3, 100, 'pc-3', '2025-03-01T00:05:00Z')");
    sync_.seed("sync_monthly_budget_history", QJsonArray{QJsonObject{{"user_id", kUser},
                                                                     {"cloud_id", "phone-3"},
                                                                     {"year", 2025},
                                                                     {"month", 3},
                                                                     {"budget", 200},
                                                                     {"updated_at", c.cloudUpdatedAt},
                                                                     {"deleted_at", QJsonValue::Null},
                                                                     {"sync_version", 40}}});
    const auto result = pull(true);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_TRUE(result.data().errors.isEmpty()) << result.data().errors.join("; ").toStdString();
    EXPECT_EQ(localCount("monthly_budget_history"), 1);
    EXPECT_EQ(
        localCount("monthly_budget_history", QString("budget = %1 AND cloud_id = '%2'").arg(c.budget).arg(c.cloudId)),
        1);
    EXPECT_EQ(watermark(), 40);
  }
}

// A row the ledger cannot hold is refused and counted; the rows around it are stored and the
// watermark stays below it, so that the next pull reads it again.
TEST_F(SyncPullHostileTest, ARowThatCannotBeStoredIsCountedAndReadAgain) {
  struct Case {
    const char* name;
    const char* column;
    QJsonValue value;
    bool stored;
  };
  const Case cases[] = {
      {"amount as text", "amount", "abc", false},          {"amount beyond any sum", "amount", 1e300, false},
      {"amount losing its sign", "amount", -5e18, false},  {"amount spelled as a number", "amount", "1500.5", true},
      {"date as text", "date", "yesterday", false},        {"flag of 5", "is_refunded", 5, false},
      {"store missing", "store", QJsonValue::Null, false}, {"store as a number", "store", 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver("expenses");
    QJsonObject odd = cloudExpense("odd", 2);
    odd[c.column] = c.value;
    sync_.seed("sync_expenses", QJsonArray{cloudExpense("c-1", 1), odd, cloudExpense("c-3", 3)});
    test::LogCapture log;
    const auto result = pull(true);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(localCount("expenses", "cloud_id LIKE 'c-%'"), 2);
    EXPECT_EQ(localCount("expenses", "cloud_id = 'odd'"), c.stored ? 1 : 0);
    EXPECT_EQ(result.data().errors.size(), c.stored ? 0 : 1);
    EXPECT_EQ(watermark(), c.stored ? 3 : 1);
    if (!c.stored) {
      EXPECT_TRUE(result.data().errors.value(0).startsWith("pull expenses: 1 of 3 rows could not be stored"));
      EXPECT_TRUE(log.contains("[SyncLocal] upsert row failed (expenses): "));
    }
  }
  // Mended on the backend, the row arrives with the next pull.
  writeElsewhere("sync_expenses", cloudExpense("odd", 0, "2025-03-02T00:00:00Z"));
  const auto mended = pull(false);
  ASSERT_TRUE(mended.isSuccess());
  EXPECT_TRUE(mended.data().errors.isEmpty());
  EXPECT_EQ(localCount("expenses", "cloud_id = 'odd' AND amount = 1500"), 1);
  EXPECT_EQ(watermark(), 4);
  // The stored value kinds the reads rely on.
  EXPECT_EQ(localCount("expenses", "typeof(amount) <> 'real' OR typeof(date) <> 'integer'"), 0);
}

TEST_F(SyncPullHostileTest, ATableThatFailsIsAnErrorAndKeepsTheWatermark) {
  QJsonArray samePage;
  for (int i = 0; i < 1000; ++i) samePage.append(cloudExpense(QString("e-%1").arg(i), 1 + i));
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* error;
  };
  const Case cases[] = {
      {"a server error", [&] { double_.failNext("/rest/v1/sync_expenses", 500, {}, 2); }, "pull expenses: "},
      {"an HTML page",
       [&] {
         double_.replyNext("/rest/v1/sync_expenses", DoubleReply::text("<html>oops</html>", 200, "text/html"), 2);
       },
       "pull expenses: "},
      {"a dropped body", [&] { double_.dropNext("/rest/v1/sync_expenses", 2); }, "pull expenses: "},
      {"the same full page forever",
       [&] { double_.replyNext("/rest/v1/sync_expenses", DoubleReply::json(samePage), 50); },
       "pull expenses: The backend answered a page of 1000 rows without a version above 1000"},
  };
  sync_.seed("sync_expenses", cloudExpenses(2, 10));
  seedPetCategory(5000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().execute("DELETE FROM categories WHERE id = 'pet'");
    db().execute("INSERT OR REPLACE INTO sync_meta (id, last_sync_version) VALUES (1, 5)");
    double_.clearFaults();
    c.arrange();
    const auto result = pull(false);
    ASSERT_TRUE(result.isSuccess());
    ASSERT_EQ(result.data().errors.size(), 1);
    EXPECT_TRUE(result.data().errors[0].startsWith(c.error)) << result.data().errors[0].toStdString();
    EXPECT_EQ(localCount("categories", "id = 'pet'"), 1);  // the other tables go on
    EXPECT_EQ(watermark(), 5);
  }
  double_.clearFaults();
}

// A reply that trickles a byte at a time, each well within the time-out, ends at the request's
// ceiling: its table fails and keeps the watermark, and the other tables come down.
TEST_F(SyncPullHostileTest, AReplyThatTricklesWithoutEndStopsAtTheRequestsCeiling) {
  BackendClient::Options options;
  options.credentials = store_;
  options.clock = clock();
  options.ceiling = std::chrono::seconds(1);
  client_ = std::make_unique<BackendClient>(BackendConfig{double_.url(), double_.publishableKey()}, options);
  test::await(client_->start());
  signIn();
  sync_.seed("sync_expenses", cloudExpenses(2, 10));
  seedPetCategory(1);
  double_.delayNext("/rest/v1/sync_expenses", 0);  // the version read answers
  double_.trickleNext("/rest/v1/sync_expenses", 20);
  const auto repo = repository();
  auto pulling = repo->pullIncremental();
  ASSERT_TRUE(test::waitUntil([&] { return pulling.isReady(); }));
  const auto result = test::await(std::move(pulling));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.data().failedTableNames, QStringList{"expenses"});
  ASSERT_EQ(result.data().errors.size(), 1);
  EXPECT_TRUE(result.data().errors[0].contains("did not end within 1000 ms")) << result.data().errors[0].toStdString();
  EXPECT_EQ(localCount("categories", "id = 'pet'"), 1);
  EXPECT_EQ(localCount("expenses", "cloud_id IS NOT NULL"), 0);
  EXPECT_EQ(watermark(), 0);
}

TEST_F(SyncPullHostileTest, AReadOnlyLedgerFailsThePullAtOnce) {
  sync_.seed("sync_expenses", cloudExpenses(500));
  db().execute("PRAGMA query_only = 1");
  test::LogCapture log;
  const auto result = pull(true);
  db().execute("PRAGMA query_only = 0");
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(result.message(), "Pull failed: The ledger is read-only");
  EXPECT_FALSE(log.contains("upsert row failed"));
  EXPECT_EQ(localCount("expenses", "cloud_id IS NOT NULL"), 0);
}

}  // namespace
}  // namespace brumelo
