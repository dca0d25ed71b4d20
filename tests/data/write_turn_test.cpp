// One writer at a time: a transaction kept across turns of the event loop holds the connection's
// write turn, no one else's write joins it, writers that await the turn follow it, and statements
// run off the UI thread queue behind one another.
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <functional>
#include <optional>

#include "core/error.h"
#include "data/database.h"
#include "data/write_ahead_scope.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

class WriteTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = Database::open(dir.filePath(QStringLiteral("t.db")));
    db->execute(QStringLiteral("CREATE TABLE t (name TEXT)"));
  }
  QStringList names() {
    QStringList found;
    for (const Row& row : db->query(QStringLiteral("SELECT name FROM t ORDER BY rowid"))) {
      found << row.value(QStringLiteral("name")).text().value_or(QString());
    }
    return found;
  }
  void insert(const QString& name) { db->insert(QStringLiteral("t"), Row{{"name", name}}); }
  // A long job that has written a row and waits for the event loop, holding the write turn.
  void holdTurn() {
    longJob = std::make_unique<Transaction>(*db, Transaction::Span::acrossTurns);
    insert(QStringLiteral("job"));
    longJobPause = std::make_unique<Transaction::Paused>(*longJob);
  }

  QTemporaryDir dir;
  std::shared_ptr<Database> db;
  std::unique_ptr<Transaction> longJob;
  std::unique_ptr<Transaction::Paused> longJobPause;
};

// Awaits the write turn, then writes `name` and notes it.
QCoro::Task<> writeAfterTurn(Database& database, QString name, QStringList& notes, bool& done) {
  co_await database.writeTurn();
  notes << QStringLiteral("writer");
  database.insert(QStringLiteral("t"), Row{{"name", name}});
  done = true;
}

// A long job's off-thread commit of one row.
QCoro::Task<> commitJob(Database& database, QStringList& notes) {
  Transaction job(database, Transaction::Span::acrossTurns);
  database.insert(QStringLiteral("t"), Row{{"name", "job"}});
  std::vector<std::function<void()>> reports = co_await job.commitOffThread();
  notes << QStringLiteral("commit");
}

QCoro::Task<> askJournalModeOffThread(Database& database, QStringList& notes) {
  const QString mode = co_await database.runOffThread(QStringLiteral("PRAGMA journal_mode"));
  notes << QStringLiteral("second ") + mode;
}

QCoro::Task<> endWriteAhead(WriteAheadScope& scope, bool& switched, bool& finished) {
  switched = co_await scope.finish();
  finished = true;
}

// The cause a write meets, or none when it succeeds.
FailureCause causeOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const DatabaseException& e) {
    return e.cause();
  }
  return FailureCause::none;
}

TEST_F(WriteTurnTest, WhileALongJobWaitsNoOtherWriteJoinsItsTransaction) {
  Transaction job(*db, Transaction::Span::acrossTurns);
  insert(QStringLiteral("job"));
  {
    // The job's own code writes into it, nested or not.
    Transaction own(*db);
    insert(QStringLiteral("job's own"));
    own.commit();
  }
  EXPECT_TRUE(db->writeTurnTaken());
  {
    const Transaction::Paused waiting(job);
    test::LogCapture log;
    struct Case {
      const char* what;
      std::function<void()> write;
      FailureCause cause;
    };
    const Case cases[] = {
        {"a write transaction", [&] { Transaction other(*db); }, FailureCause::busy},
        {"an exclusive one", [&] { Transaction other(*db, Transaction::Mode::Exclusive); }, FailureCause::busy},
        {"a plain write", [&] { insert(QStringLiteral("other")); }, FailureCause::busy},
        {"a write inside a read transaction",
         [&] {
           Transaction reading(*db, Transaction::Mode::Deferred);
           insert(QStringLiteral("other"));
         },
         FailureCause::busy},
        {"another long job", [&] { Transaction other(*db, Transaction::Span::acrossTurns); }, FailureCause::busy},
        {"a read", [&] { db->query(QStringLiteral("SELECT * FROM t")); }, FailureCause::none},
        {"a read transaction",
         [&] {
           Transaction reading(*db, Transaction::Mode::Deferred);
           db->query(QStringLiteral("SELECT * FROM t"));
           reading.commit();
         },
         FailureCause::none},
    };
    for (const Case& c : cases) EXPECT_EQ(causeOf(c.write), c.cause) << c.what;
    EXPECT_TRUE(log.contains(QStringLiteral("busy")));
  }
  // The job's end is its own: it rolls back what it wrote and nothing else was in it.
}

TEST_F(WriteTurnTest, AWriterThatAwaitsTheTurnWritesAfterTheJobEndsAndKeepsItsRowWhenTheJobRollsBack) {
  QStringList order;
  holdTurn();
  bool written = false;
  QCoro::Task<> writer = writeAfterTurn(*db, QStringLiteral("saved"), order, written);
  test::nextTurn();
  EXPECT_FALSE(written);

  order << QStringLiteral("job ends");
  longJobPause.reset();
  longJob.reset();  // rolled back
  EXPECT_FALSE(written);  // woken on a later turn, never inside the job's end
  ASSERT_TRUE(test::runUntil([&] { return written; }));
  EXPECT_EQ(order, (QStringList{QStringLiteral("job ends"), QStringLiteral("writer")}));
  EXPECT_EQ(names(), QStringList{QStringLiteral("saved")});
  EXPECT_FALSE(db->writeTurnTaken());
}

// Holds the first off-thread statement on its worker until `releaseFirst`, and counts them.
struct HeldFirstStep {
  explicit HeldFirstStep(Database& db) : db_(db) {
    db.setBeforeOffThreadStep([this] {
      if (started.fetch_add(1) == 0) open.acquire();
    });
  }
  ~HeldFirstStep() {
    releaseFirst();
    db_.setBeforeOffThreadStep({});
  }
  void releaseFirst() {
    if (!released.exchange(true)) open.release();
  }

  Database& db_;
  QSemaphore open;
  std::atomic<int> started = 0;
  std::atomic<bool> released = false;
};

// A bounded wait ends at its bound while the job still holds the turn, and a writer waiting beside
// it without a bound goes on waiting until the job has ended.
TEST_F(WriteTurnTest, ABoundedWaitEndsAtItsBoundAndLeavesTheOtherWaitersWaiting) {
  QStringList order;
  holdTurn();
  bool written = false;
  QCoro::Task<> writer = writeAfterTurn(*db, QStringLiteral("saved"), order, written);
  std::optional<bool> turnFree;
  const auto bounded = [&]() -> QCoro::Task<> { turnFree = co_await db->writeTurnWithin(std::chrono::milliseconds(1)); };
  QCoro::Task<> waiting = bounded();
  ASSERT_TRUE(test::waitUntil([&] { return turnFree.has_value(); }));
  EXPECT_FALSE(*turnFree);
  test::nextTurn();
  EXPECT_FALSE(written);
  EXPECT_EQ(db->turnWaiterCount(), 1u);

  longJobPause.reset();
  longJob->commit();
  longJob.reset();
  ASSERT_TRUE(test::waitUntil([&] { return written; }));
  // With the turn free the bounded wait ends at once.
  turnFree.reset();
  QCoro::Task<> free = bounded();
  EXPECT_EQ(turnFree, std::optional<bool>(true));
}

TEST_F(WriteTurnTest, OffThreadStatementsQueueAndEachCallerResumesWhenItsOwnHasEnded) {
  HeldFirstStep held(*db);
  QStringList order;
  QCoro::Task<> commit = commitJob(*db, order);
  QCoro::Task<> second = askJournalModeOffThread(*db, order);
  // The second waits behind the first without holding the UI thread.
  test::nextTurn();
  EXPECT_TRUE(order.isEmpty());
  EXPECT_TRUE(db->writeTurnTaken());
  held.releaseFirst();
  ASSERT_TRUE(test::waitUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (QStringList{QStringLiteral("commit"), QStringLiteral("second delete")}));
  EXPECT_EQ(held.started, 2);
  EXPECT_EQ(names(), QStringList{QStringLiteral("job")});
  EXPECT_FALSE(db->writeTurnTaken());
}

TEST_F(WriteTurnTest, TheSwitchBackFromTheWriteAheadLogWaitsForALongJobThatBeganMeanwhile) {
  bool switched = false;
  bool finished = false;
  auto scope = std::make_unique<WriteAheadScope>(*db);
  ASSERT_TRUE(scope->active());
  insert(QStringLiteral("pulled"));
  // An import begins while the pull still writes, and waits between its chunks.
  auto job = std::make_unique<Transaction>(*db, Transaction::Span::acrossTurns);
  insert(QStringLiteral("imported"));
  auto paused = std::make_unique<Transaction::Paused>(*job);
  QCoro::Task<> pullEnd = endWriteAhead(*scope, switched, finished);
  test::nextTurn();
  EXPECT_FALSE(finished);

  paused.reset();
  job->commit();
  job.reset();
  ASSERT_TRUE(test::waitUntil([&] { return finished; }));
  EXPECT_TRUE(switched);
  EXPECT_EQ(db->queryFirst(QStringLiteral("PRAGMA journal_mode"))->entries().front().second.toDisplayText(),
            QStringLiteral("delete"));
  EXPECT_EQ(names(), (QStringList{QStringLiteral("pulled"), QStringLiteral("imported")}));
}

}  // namespace
}  // namespace brumelo
