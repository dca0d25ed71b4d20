// A pull beside the rest of the program: its deletions wait for a long job's write turn like its
// other writes, a row that meets a local row of the same key merges into it, it holds a bounded
// number of rows however many the backend has, and the screens read again once for it rather
// than after every chunk.
#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QHash>
#include <optional>

#include "data/database.h"
#include "services/expense_data_version.h"
#include "support/event_loop.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

// A table's wait for its uploads in flight as the pull awaits it: notes the bound it was given and
// ends at once, or, for a table whose uploads never end, at that bound without them.
QCoro::Task<bool> uploadsOf(QHash<QString, std::chrono::milliseconds>* given, QString table,
                            std::chrono::milliseconds bound, bool neverEnd) {
  given->insert(table, bound);
  if (!neverEnd) co_return true;
  co_await QCoro::sleepFor(bound);
  co_return false;
}

class SyncPullBoundsTest : public test::SyncTest {
 protected:
  SyncPullBoundsTest() { signIn(); }

  Result<SyncResult> pull(bool full, std::chrono::milliseconds refreshPace = SyncRepository::kRefreshPace) {
    const auto repo = repository();
    repo->setRefreshPace(refreshPace);
    if (full) return test::await(repo->pullAll());
    return test::await(repo->pullIncremental());
  }
  qint64 watermark() { return local_->getSyncMeta().lastSyncVersion; }
  static QJsonObject deleted(QJsonObject row) {
    row["deleted_at"] = "2025-03-03T00:00:00Z";
    return row;
  }
  static QJsonObject noSpendDay(const QString& cloudId, qint64 date, int saved, const QString& updatedAt,
                                qint64 version) {
    return QJsonObject{{"user_id", kUser},
                       {"cloud_id", cloudId},
                       {"date", date},
                       {"daily_budget_saved", saved},
                       {"updated_at", updatedAt},
                       {"created_at", updatedAt},
                       {"deleted_at", QJsonValue::Null},
                       {"sync_version", version}};
  }
};

TEST_F(SyncPullBoundsTest, APulledDeletionWaitsForALongJobAndOneThatFailsHoldsTheWatermark) {
  for (const char* cloudId : {"c-1", "c-2"}) {
    db().execute("INSERT INTO expenses (store, amount, categoryId, date, cloud_id) VALUES ('s', 1, 'food', 1, ?)",
                 {QString(cloudId)});
  }
  local_->updateSyncMeta(SyncMeta{std::nullopt, 4, kUser});
  sync_.seed("sync_expenses", QJsonArray{deleted(cloudExpense("c-1", 5))});

  // An import holds the write turn across turns of the event loop while the pull runs.
  auto job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('imported', 1, 'food', 1)");
  auto paused = std::make_unique<Transaction::Paused>(*job);
  const auto repo = repository();
  std::optional<Result<SyncResult>> outcome;
  const auto run = [&]() -> QCoro::Task<> { outcome = co_await repo->pullIncremental(); };
  QCoro::Task<> pulling = run();
  ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value() || db().turnWaiterCount() > 0; }));
  EXPECT_FALSE(outcome.has_value()) << "the deletion did not wait for the job";
  paused.reset();
  job->commit();
  job.reset();
  ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
  ASSERT_TRUE(outcome->isSuccess());
  EXPECT_TRUE(outcome->data().errors.isEmpty()) << outcome->data().errors.join("; ").toStdString();
  EXPECT_EQ(localCount("expenses", "cloud_id = 'c-1' AND deleted_at IS NOT NULL"), 1);
  EXPECT_EQ(localCount("expenses", "store = 'imported'"), 1);
  EXPECT_EQ(watermark(), 5);

  // A deletion the ledger refuses is the table's error: the watermark stays below it until it
  // goes through.
  db().execute(
      "CREATE TRIGGER refuse_delete BEFORE UPDATE OF deleted_at ON expenses BEGIN SELECT RAISE(ABORT, 'no'); END");
  sync_.seed("sync_expenses", QJsonArray{deleted(cloudExpense("c-2", 6))});
  const auto refused = pull(false);
  ASSERT_TRUE(refused.isSuccess());
  ASSERT_EQ(refused.data().errors.size(), 1);
  EXPECT_TRUE(refused.data().errors[0].startsWith("pull expenses: ")) << refused.data().errors[0].toStdString();
  EXPECT_EQ(localCount("expenses", "cloud_id = 'c-2' AND deleted_at IS NULL"), 1);
  EXPECT_EQ(watermark(), 5);

  db().execute("DROP TRIGGER refuse_delete");
  const auto next = pull(false);
  ASSERT_TRUE(next.isSuccess());
  EXPECT_TRUE(next.data().errors.isEmpty());
  EXPECT_EQ(localCount("expenses", "cloud_id = 'c-2' AND deleted_at IS NOT NULL"), 1);
  EXPECT_EQ(watermark(), 6);
}

// A pull that brought nothing beside a long job (an import holding the write turn) ends at once:
// it neither fails on its bookkeeping nor waits for the job with nothing of its own to settle.
TEST_F(SyncPullBoundsTest, APullThatWroteNothingBesideALongJobEndsAtOnce) {
  newProcess();
  SyncService& service = container().read(syncServiceProvider.notifier);
  service.setSessionActive(true);
  ASSERT_TRUE(test::await(service.smartPull()).isSuccess());
  auto job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('imported', 1, 'food', 1)");
  auto paused = std::make_unique<Transaction::Paused>(*job);

  auto pull = service.syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return pull.isReady(); }));
  const auto result = test::await(std::move(pull));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.data().pulled, 0);
  paused.reset();
  job->commit();
  job.reset();
  endProcessAndItsPushes();
}

// A long job takes the write turn after a pull has written its rows and before it stores its
// bookkeeping. The pull waits for the job's end, as its chunks do, and records what it wrote; a job
// that outlasts the wait leaves the stored watermark as it was, and the pull still succeeds.
TEST_F(SyncPullBoundsTest, APullThatWroteRowsBesideALongJobRecordsThemWhenTheJobEndsInTime) {
  const struct {
    const char* name;
    std::chrono::milliseconds wait;
    qint64 watermarkAfter;
  } cases[] = {
      {"the job ends while the pull waits", SyncRepository::kBookkeepingWait, 12},
      {"the job outlasts the wait", std::chrono::milliseconds(1), 0},
  };
  sync_.seed("sync_expenses", cloudExpenses(12));
  // The page read of the categories (after the read of their highest version) is held until the
  // expenses are written.
  int reads = 0;
  double_.onRead("sync_categories", [&](const DoubleCall&) {
    if (++reads == 1) double_.holdNext("/rest/v1/sync_categories");
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db().execute("DELETE FROM expenses");
    db().execute("DELETE FROM sync_meta");
    reads = 0;
    const auto repo = repository();
    repo->setBookkeepingWait(c.wait);
    std::optional<Result<SyncResult>> outcome;
    const auto run = [&]() -> QCoro::Task<> { outcome = co_await repo->pullIncremental(); };
    QCoro::Task<> pulling = run();
    ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1 && localCount("expenses") == 12; }));

    auto job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
    db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('imported', 1, 'food', 1)");
    auto paused = std::make_unique<Transaction::Paused>(*job);
    test::LogCapture log;
    double_.releaseHeld();
    // The pull waits for the turn, or has stopped waiting at its bound.
    ASSERT_TRUE(test::waitUntil([&] {
      return outcome.has_value() ||
             (c.watermarkAfter > 0 ? db().turnWaiterCount() > 0 : log.contains("the watermark stays"));
    }));
    EXPECT_FALSE(outcome.has_value()) << "the pull did not wait for the job";
    // The end of the pull's write-ahead scope waits for the job in either case.
    paused.reset();
    job->commit();
    job.reset();
    ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->isSuccess()) << outcome->message().toStdString();
    EXPECT_TRUE(outcome->data().errors.isEmpty()) << outcome->data().errors.join("; ").toStdString();
    EXPECT_EQ(outcome->data().pulled, 12);
    EXPECT_EQ(watermark(), c.watermarkAfter);
    EXPECT_EQ(log.contains("the watermark stays for the next pull"), c.watermarkAfter == 0);
  }
}

// A phone installed again writes the day's no-spend row once more under a new cloud id: it meets
// the local row of that date, the later updated_at winning, and later pulls are clean.
TEST_F(SyncPullBoundsTest, ANoSpendDayOfTheSameDateUnderAnotherCloudIdMergesIntoTheLocalRow) {
  const qint64 date = 1740787200000;
  const struct {
    const char* name;
    const char* localUpdatedAt;
    int savedAfter;
    const char* cloudIdAfter;
  } cases[] = {
      {"the phone's row is later", "2025-03-01T00:00:00Z", 2000, "nsd-phone"},
      {"the local row is later", "2025-03-05T00:00:00Z", 1000, "nsd-here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db().execute("DELETE FROM no_spend_days");
    double_.findTable("sync_no_spend_days")->clear();
    db().execute(
        "INSERT INTO no_spend_days (date, daily_budget_saved, cloud_id, updated_at) VALUES (?, 1000, 'nsd-here', ?)",
        {date, QString(c.localUpdatedAt)});
    local_->updateSyncMeta(SyncMeta{std::nullopt, 1, kUser});
    sync_.seed("sync_no_spend_days", QJsonArray{noSpendDay("nsd-phone", date, 2000, "2025-03-02T00:00:00Z", 10)});

    const auto first = pull(false);
    ASSERT_TRUE(first.isSuccess());
    EXPECT_TRUE(first.data().errors.isEmpty()) << first.data().errors.join("; ").toStdString();
    EXPECT_EQ(localCount("no_spend_days"), 1);
    EXPECT_EQ(localCount("no_spend_days",
                         QString("daily_budget_saved = %1 AND cloud_id = '%2'").arg(c.savedAfter).arg(c.cloudIdAfter)),
              1);
    EXPECT_EQ(watermark(), 10);

    const auto next = pull(false);
    ASSERT_TRUE(next.isSuccess());
    EXPECT_TRUE(next.data().errors.isEmpty());
    EXPECT_EQ(next.data().pulled, 0);
  }
}

// However many rows the tables hold, a pull holds at most a page of each table it reads at once:
// it writes a page before it asks for the next. Held: the rows of the pages asked for that are not
// yet in the ledger, taken each time a page is asked for.
TEST_F(SyncPullBoundsTest, APullHoldsAtMostAPageOfEachTableItReadsAtOnce) {
  struct Size {
    const char* table;
    int rows;
    std::function<QJsonObject(int i, qint64 version)> row;
  };
  const Size sizes[] = {
      {"expenses", 3500, [](int i, qint64 v) { return cloudExpense(QString("c-%1").arg(i), v); }},
      {"no_spend_days", 2500,
       [](int i, qint64 v) {
         return noSpendDay(QString("n-%1").arg(i), 1700000000000 + qint64(i) * 86400000, 100, "2025-03-01T00:00:00Z",
                           v);
       }},
      {"categories", 1200,
       [](int i, qint64 v) {
         return QJsonObject{{"user_id", kUser},
                            {"cloud_id", QString("cat-%1").arg(i)},
                            {"name", QString("C%1").arg(i)},
                            {"emoji", "🐶"},
                            {"sort_order", 20 + i},
                            {"is_default", false},
                            {"sync_version", v}};
       }},
      {"budget_history", 1800,
       [](int i, qint64 v) {
         return QJsonObject{{"user_id", kUser},
                            {"cloud_id", QString("b-%1").arg(i)},
                            {"budget", 1000 + i},
                            {"created_at", "2025-03-01T00:00:00Z"},
                            {"sync_version", v}};
       }},
  };
  struct Seeded {
    QString table;
    qint64 firstVersion;
    int rows;
    int localBefore;
  };
  std::vector<Seeded> seeded;
  qint64 version = 1;
  int total = 0;
  for (const Size& size : sizes) {
    QJsonArray rows;
    for (int i = 0; i < size.rows; ++i) rows.append(size.row(i, version + i));
    sync_.seed(QString("sync_") + size.table, rows);
    seeded.push_back({size.table, version, size.rows, localCount(size.table)});
    version += size.rows;
    total += size.rows;
  }
  // What each table has been asked for: the rows up to its latest page's end.
  QHash<QString, qint64> answered;
  qint64 mostHeld = 0;
  for (const Seeded& s : seeded) {
    double_.onRead("sync_" + s.table, [&, s](const DoubleCall& call) {
      const QString above = call.queryValue("sync_version");
      if (!above.startsWith("gt.")) return;  // the read of the highest version
      const qint64 before = std::clamp<qint64>(above.mid(3).toLongLong() - s.firstVersion + 1, 0, s.rows);
      answered[s.table] = std::min<qint64>(before + call.queryValue("limit").toLongLong(), s.rows);
      qint64 held = 0;
      for (const Seeded& t : seeded) held += answered.value(t.table) - (localCount(t.table) - t.localBefore);
      mostHeld = std::max(mostHeld, held);
    });
  }

  const auto result = pull(true);
  ASSERT_TRUE(result.isSuccess());
  EXPECT_TRUE(result.data().errors.isEmpty()) << result.data().errors.join("; ").toStdString();
  EXPECT_EQ(result.data().pulled, total);
  for (const Seeded& s : seeded) EXPECT_EQ(localCount(s.table) - s.localBefore, s.rows) << s.table.toStdString();
  EXPECT_GT(mostHeld, SyncRepository::kMaxRowsHeld / 2);
  EXPECT_LE(mostHeld, SyncRepository::kMaxRowsHeld) << "of " << total;
  EXPECT_EQ(watermark(), version - 1);
}

// Every chunk of a pull commits; the screens follow the commits through the data version, which
// a pull moves at its pace (here longer than the pull) and once when its writes are done.
TEST_F(SyncPullBoundsTest, APullOfManyChunksMovesTheDataVersionOnceAtItsEnd) {
  const int rows = 40 * SyncLocalDataSource::kChunk;
  sync_.seed("sync_expenses", cloudExpenses(rows));
  container().read(expenseDataVersionProvider);
  test::nextTurn();
  const int before = container().read(expenseDataVersionProvider);
  int moves = 0;
  std::optional<int> movesWhenWritten;
  auto subscription = container().listen(expenseDataVersionProvider, [&](const auto*, const auto&) {
    ++moves;
    if (!movesWhenWritten && localCount("expenses", "cloud_id LIKE 'c-%'") == rows) movesWhenWritten = moves - 1;
  });
  const auto result = pull(true, std::chrono::hours(1));
  test::nextTurn();
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.data().pulled, rows);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(movesWhenWritten, 0);  // the one move came after the last row was stored
  EXPECT_EQ(container().read(expenseDataVersionProvider), before + 1);
}

// A table that grows while it is read (this PC's own large upload, say) is read up to the version
// the pull may store; what lies above comes with the next pull.
TEST_F(SyncPullBoundsTest, AReadStopsAtTheVersionThePullMayStore) {
  sync_.seed("sync_expenses", cloudExpenses(1500));
  auto reads = std::make_shared<int>(0);
  double_.onRead("sync_expenses", [this, reads](const DoubleCall&) {
    // The first read asks for the highest version; 2,000 rows arrive before the first page.
    if (++*reads != 2) return;
    QJsonArray more;
    for (int i = 0; i < 2000; ++i) more.append(cloudExpense(QString("n-%1").arg(i), 0));
    sync_.write("sync_expenses", more);
  });
  const auto first = pull(false);
  ASSERT_TRUE(first.isSuccess());
  EXPECT_TRUE(first.data().errors.isEmpty());
  EXPECT_EQ(*reads, 3);  // the highest version and two pages, not the pages above it
  EXPECT_EQ(watermark(), 1500);
  EXPECT_EQ(localCount("expenses"), 2000);

  const auto next = pull(false);
  ASSERT_TRUE(next.isSuccess());
  EXPECT_TRUE(next.data().errors.isEmpty());
  EXPECT_EQ(localCount("expenses"), 3500);
  EXPECT_EQ(watermark(), 3500);
}

// A table with more rows than one pull reads stores what it read and goes on from there, with no
// error; the next pull brings the rest.
TEST_F(SyncPullBoundsTest, ATableBeyondTheReadBoundGoesOnWithTheNextPull) {
  sync_.seed("sync_expenses", cloudExpenses(3200));
  const auto repo = repository();
  repo->setMaxRowsPerTable(2000);
  for (const bool full : {true, false}) {
    const auto result = test::await(full ? repo->pullAll() : repo->pullIncremental());
    ASSERT_TRUE(result.isSuccess());
    EXPECT_TRUE(result.data().errors.isEmpty()) << result.data().errors.join("; ").toStdString();
    EXPECT_EQ(localCount("expenses"), full ? 2000 : 3200);
    EXPECT_EQ(watermark(), full ? 2000 : 3200);
  }
}

// The memory bound holds whatever the server sends: a page longer than asked, or a reply larger
// than a page can be, is that table's error, and nothing of it is stored.
TEST_F(SyncPullBoundsTest, APageLongerOrLargerThanAskedIsTheTablesError) {
  sync_.seed("sync_expenses", cloudExpenses(300));
  const struct {
    const char* name;
    std::function<void(SyncCloudDataSource&)> arrange;
    const char* error;
  } cases[] = {
      {"longer",
       [this](SyncCloudDataSource&) {
         // The highest version's read and the page both get 1,001 rows.
         double_.replyNext("/rest/v1/sync_expenses", DoubleReply::json(cloudExpenses(1001, 5000)), 2);
       },
       "answered 1001 rows for a page of at most 1000"},
      {"larger", [](SyncCloudDataSource& cloud) { cloud.setMaxPageBytes(16 * 1024); }, "passed 16384 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cloud = std::make_shared<SyncCloudDataSource>(client_.get(), clock());
    c.arrange(*cloud);
    SyncRepository repo(local_, cloud, clock());
    const auto result = test::await(repo.pullIncremental());
    ASSERT_TRUE(result.isSuccess());
    ASSERT_EQ(result.data().failedTables, 1);
    EXPECT_TRUE(result.data().errors.value(0).contains(c.error)) << result.data().errors.value(0).toStdString();
    EXPECT_EQ(localCount("expenses"), 0);
    EXPECT_EQ(watermark(), 0);
  }
}

// Each table's wait for its uploads in flight is bounded by the client's time-out from when that
// wait begins: the time the pull spent on other tables does not cut it short. The first table of
// each reader has uploads that never end, so every reader waits to the bound; the tables read after
// them still get the whole of it.
TEST_F(SyncPullBoundsTest, EachWaitForATablesUploadsGetsTheWholeTimeOutFromItsStart) {
  constexpr std::chrono::milliseconds kTimeOut{20};
  QStringList hung;
  for (int i = 0; i < SyncRepository::kReadsInFlight; ++i) hung << syncTables()[i].localTable;
  QHash<QString, std::chrono::milliseconds> given;
  const auto repo = repository();
  repo->setUploadWaitBound(kTimeOut);
  repo->setUploadWait([&given, hung](QString table, std::chrono::milliseconds bound) {
    const bool neverEnd = hung.contains(table);
    return uploadsOf(&given, std::move(table), bound, neverEnd);
  });
  const auto pulled = test::await(repo->pullAll());
  ASSERT_TRUE(pulled.isSuccess());
  EXPECT_EQ(pulled.data().failedTableNames, hung);
  ASSERT_EQ(given.size(), syncTables().size());
  for (auto it = given.cbegin(); it != given.cend(); ++it) {
    EXPECT_EQ(it.value().count(), kTimeOut.count()) << it.key().toStdString();
  }
}

}  // namespace
}  // namespace brumelo
