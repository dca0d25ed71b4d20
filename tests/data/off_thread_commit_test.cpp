// A long transaction's COMMIT on a worker thread: the event loop turns meanwhile, the commit is
// announced once on the UI thread, and a commit that fails rolls back and says why.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "data/database.h"
#include "support/commit_gate.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

using Write = std::function<void(Database&)>;

// One transaction with `write` in it, committed off thread; its report runs after the commit.
QCoro::Task<> commitOffThread(Database& db, Write write, QStringList& heard) {
  Transaction all(db);
  write(db);
  db.afterCommit([&heard] { heard << QStringLiteral("report"); });
  std::vector<std::function<void()>> reports = co_await all.commitOffThread();
  for (const auto& report : reports) report();
}

class OffThreadCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = Database::open(dir.filePath(QStringLiteral("t.db")));
    db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
    db->execute(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"));
    db->execute(
        QStringLiteral("CREATE TABLE child (id INTEGER PRIMARY KEY, parent_id INTEGER "
                       "REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)"));
    db->addCommitListener([this] {
      heard << QStringLiteral("listener");
      listenerThreads << QThread::currentThread();
    });
  }
  int rows(const QString& table) {
    return static_cast<int>(db->queryFirst(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table)
                                ->value(QStringLiteral("n"))
                                .integer()
                                .value_or(-1));
  }

  QTemporaryDir dir;
  std::shared_ptr<Database> db;
  QStringList heard;
  QList<QThread*> listenerThreads;
};

TEST_F(OffThreadCommitTest, TheCommitRunsOnAWorkerWhileTheLoopTurnsAndIsAnnouncedOnceOnTheUiThread) {
  test::CommitGate gate(*db);
  bool inFlightSeen = false;
  int rowsSeenInFlight = -1;
  int rowsAfterTheWorker = -1;
  QStringList heardBeforeTheAwaitEnded;
  QTimer poll;
  // Fires only while the event loop turns, which it must do while the commit is held.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!gate.entered()) return;
    poll.stop();
    inFlightSeen = db->inTransaction();
    rowsSeenInFlight = rows(QStringLiteral("t"));  // the UI thread reads meanwhile
    gate.release();
    // Once the worker's COMMIT has run, a read of the UI thread waits on SQLite's mutex and
    // then ends a statement: the commit is still not announced from here.
    while (sqlite3_txn_state(db->handle(), nullptr) != SQLITE_TXN_NONE) QThread::yieldCurrentThread();
    rowsAfterTheWorker = rows(QStringLiteral("t"));
    heardBeforeTheAwaitEnded = heard;
  });
  poll.start(0);
  test::runUntilFinished([&] {
    return commitOffThread(
        *db,
        [](Database& d) {
          d.insert(QStringLiteral("t"), Row{{"name", "a"}});
        },
        heard);
  });

  EXPECT_TRUE(inFlightSeen);
  EXPECT_EQ(rowsSeenInFlight, 1);
  EXPECT_EQ(rowsAfterTheWorker, 1);
  ASSERT_NE(gate.worker(), nullptr);
  EXPECT_NE(gate.worker(), QCoreApplication::instance()->thread());
  EXPECT_TRUE(heardBeforeTheAwaitEnded.isEmpty());
  // Announced once, on the UI thread, then the reports.
  EXPECT_EQ(heard, (QStringList{QStringLiteral("listener"), QStringLiteral("report")}));
  EXPECT_EQ(listenerThreads, QList<QThread*>{QCoreApplication::instance()->thread()});
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(rows(QStringLiteral("t")), 1);

  // The connection goes on as before: a plain write is announced at once.
  heard.clear();
  db->insert(QStringLiteral("t"), Row{{"name", "b"}});
  EXPECT_EQ(heard, QStringList{QStringLiteral("listener")});
}

TEST_F(OffThreadCommitTest, AFailedCommitRollsBackTellsNoOneAndReportsItsCause) {
  struct Case {
    const char* what;
    // Runs before the transaction; what it returns lives until the commit has failed.
    std::function<std::shared_ptr<Database>()> arrange;
    Write write;
    FailureCause cause;
  };
  const Case cases[] = {
      {"a deferred foreign key left unmet",
       [this] {
         db->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
         return std::shared_ptr<Database>();
       },
       [](Database& d) { d.execute(QStringLiteral("INSERT INTO child (parent_id) VALUES (99)")); },
       FailureCause::other},
      {"another connection still reading",
       [this] {
         db->execute(QStringLiteral("PRAGMA busy_timeout = 0"));
         auto reader = Database::open(db->path());
         reader->execute(QStringLiteral("BEGIN"));
         reader->query(QStringLiteral("SELECT * FROM t"));
         return reader;
       },
       [](Database& d) {
         d.insert(QStringLiteral("t"), Row{{"name", "a"}});
       },
       FailureCause::locked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    const std::shared_ptr<Database> holder = c.arrange();
    test::LogCapture log;
    try {
      test::runUntilFinished([&] { return commitOffThread(*db, c.write, heard); });
      ADD_FAILURE() << "the commit succeeded";
    } catch (const DatabaseException& e) {
      EXPECT_EQ(e.cause(), c.cause);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("COMMIT")));
    EXPECT_TRUE(heard.isEmpty());  // no listener, no report
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(rows(QStringLiteral("t")) + rows(QStringLiteral("child")), 0);
  }
}

}  // namespace
}  // namespace brumelo
