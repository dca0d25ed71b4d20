// A pull killed part-way through (SIGKILL, in a process of its own) leaves a sound ledger with
// whole chunks only and the stored watermark untouched, and the next pull completes it; so does a
// pull that outlives its ledger in the process (the ledger closed while the pull waited).
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "data/database_factory.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncPullKillTest : public test::SyncTest {
 protected:
  static constexpr int kRows = 10000;

  SyncPullKillTest() {
    sync_.seed("sync_expenses", cloudExpenses(kRows));
    local_->updateSyncMeta(before_);
  }

  // Runs the pull in a child process. `holdAfter`: the child stops after that many commits and is
  // killed there; `killAfter`: killed as soon as that many commits are reported, wherever the
  // child has got to by then. 0: neither.
  ChildRun runChild(int holdAfter, int killAfter = 0) {
    return runSyncChild({db().path(), double_.url().toString(), double_.publishableKey(), double_.issueAuthCode(kUser),
                         QString::number(holdAfter)},
                        [killAfter](const QString& line) {
                          return line == "holding" || (killAfter > 0 && line == QString("commit %1").arg(killAfter));
                        });
  }

  // The ledger after a killed pull: sound, the first whole chunks of the pull and nothing else,
  // the watermark as it was. Answers the rows kept.
  int expectWholeChunksKept() {
    EXPECT_EQ(db().queryFirst("PRAGMA integrity_check")->value("integrity_check").text(), "ok");
    const int kept = localCount("expenses");
    EXPECT_EQ(kept % SyncLocalDataSource::kChunk, 0) << kept;
    // Rows arrive in sync_version order: c-0, c-1, ...
    EXPECT_EQ(localCount("expenses", QString("CAST(substr(cloud_id, 3) AS INTEGER) < %1").arg(kept)), kept);
    EXPECT_EQ(local_->getSyncMeta(), before_);
    return kept;
  }

  void expectCompletePull() {
    const ChildRun run = runChild(0);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(localCount("expenses"), kRows);
    EXPECT_EQ(int(*db().queryFirst("SELECT COUNT(DISTINCT cloud_id) AS n FROM expenses")->value("n").integer()), kRows);
    EXPECT_EQ(localCount("expenses",
                         "store = 'store ' || cloud_id AND amount = 1500 AND categoryId = 'food' AND "
                         "date = 1740787200000 AND deleted_at IS NULL"),
              kRows);
    EXPECT_EQ(local_->getSyncMeta().lastSyncVersion, kRows);
  }

  const SyncMeta before_{QDateTime(QDate(2025, 3, 1), QTime(8, 0)), 7, kUser};
};

TEST_F(SyncPullKillTest, KilledAfterChosenChunksKeepsThemAndTheNextPullCompletes) {
  const ChildRun run = runChild(3);
  ASSERT_TRUE(run.killed) << run.lines.join(" | ").toStdString();
  EXPECT_FALSE(run.finished);
  // The chunks went to the write-ahead log, which the kill left behind; the next open takes them
  // into the file and goes back to the rollback journal.
  const QString path = db().path();
  EXPECT_TRUE(QFile::exists(path + "-wal"));
  resetLedger();
  EXPECT_EQ(expectWholeChunksKept(), 3 * SyncLocalDataSource::kChunk);
  EXPECT_EQ(db().queryFirst("PRAGMA journal_mode")->value("journal_mode").text(), "delete");
  EXPECT_FALSE(QFile::exists(path + "-wal"));
  EXPECT_FALSE(QFile::exists(path + "-shm"));
  expectCompletePull();
  // A pull that ends leaves the ledger as it found it.
  EXPECT_EQ(db().queryFirst("PRAGMA journal_mode")->value("journal_mode").text(), "delete");
  EXPECT_FALSE(QFile::exists(path + "-wal"));
}

TEST_F(SyncPullKillTest, KilledAtARandomMomentKeepsWholeChunksAndTheNextPullCompletes) {
  const int killAfter = QRandomGenerator::global()->bounded(1, kRows / SyncLocalDataSource::kChunk - 10);
  SCOPED_TRACE(QString("killed after commit %1 was reported").arg(killAfter).toStdString());
  const ChildRun run = runChild(0, killAfter);
  ASSERT_TRUE(run.killed);
  if (!run.finished) {
    EXPECT_GE(expectWholeChunksKept(), killAfter * SyncLocalDataSource::kChunk);
  }
  expectCompletePull();
}

class SyncPullOutlivesLedgerTest : public test::SyncTest {
 protected:
  SyncPullOutlivesLedgerTest() { signIn(); }
  QString journalMode() { return *db().queryFirst("PRAGMA journal_mode")->value("journal_mode").text(); }
};

// The program closes the ledger (the window and its container go, then the shared connections)
// while a pull that has written a page waits for the next one. The pull holds the ledger open for
// none of its scopes, and when the answer comes after all it ends without the closed connection;
// the ledger opened again holds the page, in the rollback journal, the watermark as it was.
TEST_F(SyncPullOutlivesLedgerTest, APullWhoseLedgerClosedEndsWithoutItAndTheLedgerOpensWhole) {
  constexpr int kPage = SyncCloudDataSource::kReadPage;
  newProcess();
  sync_.seed("sync_expenses", cloudExpenses(kPage + 10));
  // Reads: the highest version, the first page, then the second page, whose answer is held.
  int reads = 0;
  double_.onRead("sync_expenses", [&](const DoubleCall&) {
    if (++reads == 2) double_.holdNext("/rest/v1/sync_expenses");
  });
  auto pull = container().read(syncServiceProvider.notifier).syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  ASSERT_EQ(localCount("expenses"), kPage);
  ASSERT_EQ(journalMode(), "wal");
  const QString path = db().path();

  test::LogCapture log;
  const std::weak_ptr<SyncPushService> push = container().read(syncPushServiceProvider);
  container_.reset();
  ASSERT_TRUE(test::waitUntil([&] { return push.expired(); }));
  closeSharedDatabases();
  EXPECT_FALSE(log.contains("stays open")) << "the pull kept the ledger open";

  double_.releaseHeld();
  ASSERT_TRUE(test::waitUntil([&] { return pull.isReady(); }));
  const Result<SyncResult> result = test::await(std::move(pull));
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.message().contains("The ledger is closed")) << result.message().toStdString();

  resetLedger();
  EXPECT_EQ(db().queryFirst("PRAGMA integrity_check")->value("integrity_check").text(), "ok");
  EXPECT_EQ(journalMode(), "delete");
  EXPECT_FALSE(QFile::exists(path + "-wal"));
  EXPECT_EQ(localCount("expenses"), kPage);
  EXPECT_EQ(local_->getSyncMeta().lastSyncVersion, 0);
}

}  // namespace
}  // namespace brumelo
