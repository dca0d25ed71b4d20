// A pull killed part-way through (SIGKILL, in a process of its own) leaves a sound ledger with
// whole chunks only and the stored watermark untouched, and the next pull completes it.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <gtest/gtest.h>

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

  struct ChildRun {
    QStringList lines;
    bool killed = false;
    bool finished = false;
    int exitCode = -1;
  };

  // Runs the pull in a child process. `holdAfter`: the child stops after that many commits and is
  // killed there; `killAfter`: killed as soon as that many commits are reported, wherever the
  // child has got to by then. 0: neither.
  ChildRun runChild(int holdAfter, int killAfter = 0) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationDirPath() + "/sync_pull_child");
    child.setArguments({db().path(), double_.url().toString(), double_.publishableKey(), double_.issueAuthCode(kUser),
                        QString::number(holdAfter)});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildRun run;
    QEventLoop loop;
    QByteArray pending;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
      pending += child.readAllStandardOutput();
      for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
        const QString line = QString::fromUtf8(pending.left(end));
        pending.remove(0, end + 1);
        run.lines << line;
        if (!run.killed && (line == "holding" || (killAfter > 0 && line == QString("commit %1").arg(killAfter)))) {
          run.killed = true;
          child.kill();
        }
      }
    });
    QObject::connect(&child, &QProcess::finished, &loop, [&](int code, QProcess::ExitStatus status) {
      run.finished = status == QProcess::NormalExit;
      run.exitCode = code;
      loop.quit();
    });
    QObject::connect(&child, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) {
        ADD_FAILURE() << "the child did not start: " << child.errorString().toStdString();
        loop.quit();
      }
    });
    QTimer::singleShot(std::chrono::minutes(5), &loop, [&] {
      ADD_FAILURE() << "the child did not end";
      child.kill();
    });
    child.start();
    loop.exec();
    child.waitForFinished();
    return run;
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

}  // namespace
}  // namespace brumelo
