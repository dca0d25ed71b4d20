// Write-ahead logging for a run of many small commits: switched on for the scope only, left alone
// where it cannot or must not be, its end copying the log off the UI thread, and a file left in
// write-ahead mode goes back at the next open.
#include "data/write_ahead_scope.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <optional>

#include "data/database.h"
#include "data/database_factory.h"
#include "support/commit_gate.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

class WriteAheadScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = Database::open(path);
    db->execute("CREATE TABLE t (x INTEGER)");
  }
  ~WriteAheadScopeTest() override { closeSharedDatabases(); }

  static QString pragma(Database& d, const QString& name) {
    return d.queryFirst("PRAGMA " + name)->entries().front().second.toDisplayText().toLower();
  }
  static int rows(Database& d) { return int(*d.queryFirst("SELECT COUNT(*) AS n FROM t")->value("n").integer()); }
  // Writes three rows in a scope, starts `poll` and awaits the scope's end: answers whether the
  // file went back to the rollback journal.
  bool writeThreeRowsAndEnd(QTimer& poll) {
    bool switched = false;
    test::runUntilFinished([&]() -> QCoro::Task<> {
      WriteAheadScope scope(*db);
      EXPECT_TRUE(scope.active());
      for (int i = 0; i < 3; ++i) db->execute("INSERT INTO t VALUES (?)", {i});
      poll.start(0);
      switched = co_await scope.finish();
    });
    return switched;
  }
  bool logFilesExist() const { return QFile::exists(path + "-wal") || QFile::exists(path + "-shm"); }

  QTemporaryDir dir;
  QString path = dir.filePath("ledger.db");
  std::shared_ptr<Database> db;
};

TEST_F(WriteAheadScopeTest, CommitsGoThroughTheLogAndTheEndLeavesARollbackJournalFile) {
  db->execute("PRAGMA synchronous = FULL");
  {
    WriteAheadScope scope(*db);
    ASSERT_TRUE(scope.active());
    EXPECT_EQ(pragma(*db, "journal_mode"), "wal");
    EXPECT_EQ(pragma(*db, "synchronous"), "1");  // NORMAL: no wait on the disk at each commit
    EXPECT_EQ(pragma(*db, "wal_autocheckpoint"), QString::number(WriteAheadScope::kCheckpointPages));
    for (int i = 0; i < 3; ++i) {
      Transaction transaction(*db);
      db->execute("INSERT INTO t VALUES (?)", {i});
      transaction.commit();
    }
    EXPECT_TRUE(QFile::exists(path + "-wal"));
    EXPECT_EQ(rows(*Database::open(path)), 3);
  }
  EXPECT_EQ(pragma(*db, "journal_mode"), "delete");
  EXPECT_EQ(pragma(*db, "synchronous"), "2");
  EXPECT_EQ(pragma(*db, "wal_autocheckpoint"), "1000");
  EXPECT_FALSE(logFilesExist());
  db.reset();
  EXPECT_EQ(rows(*Database::open(path)), 3);
}

TEST_F(WriteAheadScopeTest, ALedgerThatMustNotSwitchIsLeftAsItIs) {
  const struct {
    const char* name;
    std::function<void(Database&)> before;
    std::function<void(Database&)> after;
  } cases[] = {
      // query_only stands in for a read-only file: its log could not be made or removed.
      {"read-only", [](Database& d) { d.execute("PRAGMA query_only = 1"); },
       [](Database& d) { d.execute("PRAGMA query_only = 0"); }},
      // The mode cannot change inside a transaction; the writes stay in that transaction's hands.
      {"inside a transaction", [](Database& d) { d.execute("BEGIN"); }, [](Database& d) { d.execute("ROLLBACK"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.before(*db);
    {
      WriteAheadScope scope(*db);
      EXPECT_FALSE(scope.active());
      EXPECT_EQ(pragma(*db, "journal_mode"), "delete");
    }
    c.after(*db);
    EXPECT_EQ(pragma(*db, "journal_mode"), "delete");
    EXPECT_FALSE(logFilesExist());
  }
}

TEST_F(WriteAheadScopeTest, TheAwaitedEndCopiesTheLogOnAWorkerWhileTheLoopTurns) {
  db->execute("PRAGMA synchronous = FULL");
  {  // the gate lets go of the connection before it closes
    test::CommitGate gate(*db);
    int rowsSeenMeanwhile = -1;
    QTimer poll;
    // Fires only while the event loop turns, which it must do while the switch back is held.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!gate.entered()) return;
      poll.stop();
      rowsSeenMeanwhile = rows(*db);  // the UI thread reads meanwhile
      gate.release();
    });
    bool switched = false;
    test::runUntilFinished([&]() -> QCoro::Task<> {
      WriteAheadScope scope(*db);
      EXPECT_TRUE(scope.active());
      db->execute("INSERT INTO t VALUES (1)");
      poll.start(0);
      switched = co_await scope.finish();
      EXPECT_FALSE(scope.active());  // its destructor has nothing left to do
    });

    EXPECT_TRUE(switched);
    EXPECT_EQ(rowsSeenMeanwhile, 1);
    ASSERT_NE(gate.worker(), nullptr);
    EXPECT_NE(gate.worker(), QCoreApplication::instance()->thread());
    EXPECT_EQ(pragma(*db, "journal_mode"), "delete");
    EXPECT_EQ(pragma(*db, "synchronous"), "2");
    EXPECT_FALSE(logFilesExist());
  }
  db.reset();
  EXPECT_EQ(rows(*Database::open(path)), 1);
}

// The switch back cannot run while a read of the UI thread is between two of its rows: the
// worker waits for the read to end instead of failing and leaving the file in write-ahead mode.
TEST_F(WriteAheadScopeTest, TheEndWaitsForAReadOfTheUiThreadThatIsBetweenRows) {
  {
    test::CommitGate gate(*db);
    int rowsRead = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!gate.entered()) return;
      poll.stop();
      db->forEachStatementRow("SELECT x FROM t ORDER BY x", {}, [&](const StatementRun&) {
        if (++rowsRead > 1) return;
        gate.release();
        QThread::msleep(300);  // the worker is free to run meanwhile
      });
    });
    const bool switched = writeThreeRowsAndEnd(poll);
    EXPECT_EQ(rowsRead, 3);
    EXPECT_TRUE(switched);
    EXPECT_EQ(pragma(*db, "journal_mode"), "delete");
  }
}

TEST_F(WriteAheadScopeTest, TheEndRunsAgainAfterATransactionOfTheUiThreadThatWasOpenWhenItsSwitchRan) {
  test::LogCapture log;
  test::CommitGate gate(*db);
  std::optional<Transaction> reading;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!gate.entered()) return;
    poll.stop();
    // A read of the UI thread in a transaction of its own, open when the worker runs the switch.
    reading.emplace(*db, Transaction::Mode::Deferred);
    EXPECT_EQ(rows(*db), 3);
    gate.release();
    EXPECT_TRUE(test::waitUntil(
        [&] { return log.contains("waits for a transaction to end") || log.contains("stays in write-ahead mode"); }));
    db->setBeforeOffThreadStep({});  // the worker has passed the gate: the next try goes straight on
    reading->commit();
    reading.reset();
  });
  const bool switched = writeThreeRowsAndEnd(poll);
  EXPECT_TRUE(switched);
  EXPECT_EQ(pragma(*db, "journal_mode"), "delete");
  EXPECT_FALSE(log.contains("stays in write-ahead mode"));
}

TEST_F(WriteAheadScopeTest, AFileStillReadThroughTheLogGoesBackAtTheNextOpen) {
  const struct {
    const char* name;
    bool awaited;  // finish(), or the destructor's synchronous fallback
  } ends[] = {{"awaited end", true}, {"destructor", false}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    db = Database::open(path);
    db->execute("DELETE FROM t");
    auto reader = Database::open(path);
    test::LogCapture logs;
    bool switched = true;
    test::runUntilFinished([&]() -> QCoro::Task<> {
      WriteAheadScope scope(*db);
      EXPECT_TRUE(scope.active());
      db->execute("INSERT INTO t VALUES (1)");
      // Another connection reading through the log keeps the mode from changing back.
      EXPECT_EQ(rows(*reader), 1);
      if (end.awaited) switched = co_await scope.finish();
    });
    if (end.awaited) {
      EXPECT_FALSE(switched);
    }
    EXPECT_EQ(pragma(*db, "journal_mode"), "wal");
    EXPECT_TRUE(logs.contains("stays in write-ahead mode until it is next opened"));
    reader.reset();
    db.reset();

    auto reopened = openSharedDatabase(path, 0, {});
    EXPECT_EQ(pragma(*reopened, "journal_mode"), "delete");
    EXPECT_EQ(rows(*reopened), 1);
    EXPECT_FALSE(logFilesExist());
    reopened.reset();
    closeSharedDatabases();
  }
}

}  // namespace
}  // namespace brumelo
