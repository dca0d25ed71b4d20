#include "core/single_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <atomic>
#include <csignal>
#include <optional>
#include <thread>

#include "brumelo_program.h"
#include "support/event_loop.h"
#include "support/file_mode.h"

namespace brumelo {
namespace {

// Every entry below `folder` with its size, modification time and a hash of its contents.
QMap<QString, QString> snapshot(const QString& folder) {
  QMap<QString, QString> entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    QString state = QString::number(info.size()) + ' ' + info.lastModified().toString(Qt::ISODateWithMs);
    QFile file(path);
    if (info.isFile() && file.open(QIODevice::ReadOnly)) {
      state += ' ' + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    }
    entries.insert(QDir(folder).relativeFilePath(path), state);
  }
  return entries;
}

// Claims `folder` on a thread of its own, as another process would, while this thread's event loop
// runs and tells a holder in this process of the knock.
SingleInstance::Claim claimFromAnotherThread(const QString& folder) {
  std::atomic<bool> done{false};
  SingleInstance::Claim claim = SingleInstance::Claim::unguarded;
  std::thread worker([&] {
    {
      SingleInstance later(folder);
      claim = later.claim();
    }
    done = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);  // wakes the loop
  });
  const bool finished = test::waitUntil([&] { return done.load(); });
  worker.join();
  EXPECT_TRUE(finished);
  return claim;
}

// Runs this thread's event loop (a holder's, in this process) until `program` has ended.
bool serveUntilEnded(test::BrumeloProgram& program) {
  return test::waitUntil([&] { return program.process().state() == QProcess::NotRunning; },
                         std::chrono::milliseconds(test::BrumeloProgram::kPatienceMs));
}

struct Program : test::BrumeloProgram {
  explicit Program(const QTemporaryDir& home, bool asAnotherAccount = false)
      : BrumeloProgram(QStringLiteral(BRUMELO_PROGRAM_PATH), home, asAnotherAccount) {}
};

TEST(SingleInstanceTest, SecondClaimOnAFolderKnocksAndCreatesNothingButTheLock) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("data/brumelo");
  SingleInstance first(folder);
  ASSERT_EQ(first.claim(), SingleInstance::Claim::owner);
  EXPECT_EQ(test::fileMode(folder), 0700);
  EXPECT_EQ(test::fileMode(folder + "/" + SingleInstance::kLockFileName), 0600);
  QSignalSpy knocks(&first, &SingleInstance::activationRequested);

  EXPECT_EQ(claimFromAnotherThread(dir.filePath("data/../data/brumelo")), SingleInstance::Claim::heldElsewhere);
  EXPECT_TRUE(knocks.count() > 0 || knocks.wait(test::BrumeloProgram::kPatienceMs));
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{SingleInstance::kLockFileName});

  SingleInstance elsewhere(dir.filePath("other"));
  EXPECT_EQ(elsewhere.claim(), SingleInstance::Claim::owner);
}

TEST(SingleInstanceTest, ProgramStartedOnAHeldFolderLeavesWithoutWritingAnything) {
  QTemporaryDir home;
  SingleInstance holder(home.filePath("data/brumelo"));
  ASSERT_EQ(holder.claim(), SingleInstance::Claim::owner);
  QSignalSpy knocks(&holder, &SingleInstance::activationRequested);
  const auto before = snapshot(home.filePath("data"));

  Program second(home);
  // The knock is answered by the holder's listening thread; this thread's loop then tells of it
  // and, the window come forward, lets the start go.
  ASSERT_TRUE(knocks.wait(test::BrumeloProgram::kPatienceMs)) << second.log().constData();
  ASSERT_TRUE(serveUntilEnded(second));
  EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.process().exitCode(), 0);
  EXPECT_EQ(snapshot(home.filePath("data")), before);
}

TEST(SingleInstanceTest, SecondProgramLeavesTheFirstRunningAndAKilledOneBlocksNothing) {
  QTemporaryDir home;
  const QString folder = home.filePath("data/brumelo");
  Program first(home);
  ASSERT_TRUE(first.waitForLog("[Desktop] First launch currency detected")) << first.log().constData();
  // Nobody is signed in, so the first launch stops at the login gate; its last write is the
  // currency, right after that line.
  ASSERT_TRUE(first.waitForLog("[Desktop] Login gate shown")) << first.log().constData();
  const auto currencyWritten = [&] {
    QFile prefs(folder + "/shared_preferences.json");
    if (!prefs.open(QIODevice::ReadOnly)) return false;
    return prefs.readAll().contains("selected_currency");
  };
  const QDeadlineTimer deadline(test::BrumeloProgram::kPatienceMs);
  while (!currencyWritten()) {
    ASSERT_FALSE(deadline.hasExpired());
    first.process().waitForReadyRead(50);
  }
  const auto before = snapshot(home.filePath("data"));

  Program second(home);
  ASSERT_TRUE(second.process().waitForFinished(test::BrumeloProgram::kPatienceMs));
  EXPECT_EQ(second.process().exitCode(), 0);
  EXPECT_TRUE(second.waitForLog("[Instance] Already running for")) << second.log().constData();
  EXPECT_TRUE(first.waitForLog("[Instance] Another start on this folder asked for the window"));
  EXPECT_EQ(first.process().state(), QProcess::Running);
  EXPECT_EQ(snapshot(home.filePath("data")), before);

  // Killed outright, the first leaves its lock file and socket behind; neither stops a new start.
  first.process().kill();
  ASSERT_TRUE(first.process().waitForFinished(test::BrumeloProgram::kPatienceMs));
  ASSERT_TRUE(QFile::exists(folder + "/" + SingleInstance::kLockFileName));
  SingleInstance next(folder);
  ASSERT_EQ(next.claim(), SingleInstance::Claim::owner);
  QSignalSpy knocks(&next, &SingleInstance::activationRequested);
  EXPECT_EQ(claimFromAnotherThread(folder), SingleInstance::Claim::heldElsewhere);
  EXPECT_TRUE(knocks.count() > 0 || knocks.wait(test::BrumeloProgram::kPatienceMs));
}

// A holder still starting (its lock taken, its window not yet made, its event loop not yet
// running) answers a later start at once: that start hands over and leaves with success, and the
// holder brings its window to the front once its loop runs.
TEST(SingleInstanceTest, AStartBesideAHolderStillStartingHandsOver) {
  QTemporaryDir home;
  SingleInstance holder(home.filePath("data/brumelo"));
  ASSERT_EQ(holder.claim(), SingleInstance::Claim::owner);
  QSignalSpy knocks(&holder, &SingleInstance::activationRequested);

  // This thread runs no event loop until the start has been promised the window: the holder is
  // busy starting. The start waits until the window has come to the front.
  Program start(home);
  ASSERT_TRUE(start.waitForLog("will bring its window to the front; waiting until it has")) << start.log().constData();
  EXPECT_EQ(start.process().state(), QProcess::Running);
  EXPECT_EQ(knocks.count(), 0);
  EXPECT_TRUE(knocks.wait(test::BrumeloProgram::kPatienceMs));
  ASSERT_TRUE(serveUntilEnded(start));
  start.readLog();
  EXPECT_EQ(start.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(start.process().exitCode(), 0);
  EXPECT_TRUE(start.log().contains("[Instance] Already running for")) << start.log().constData();
}

// A holder whose connection closes without a word (its listening thread ending as it goes) has not
// answered: the start takes the folder once it is let go.
TEST(SingleInstanceTest, AConnectionClosedWithoutAWordIsNoAnswer) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("data/brumelo");
  ASSERT_TRUE(QDir().mkpath(folder));
  QLockFile held(folder + "/" + SingleInstance::kLockFileName);
  held.setStaleLockTime(0);
  ASSERT_TRUE(held.tryLock(0));
  // The going holder: it takes the knock, closes it without a word and lets the folder go.
  QThread going;
  auto* server = new QLocalServer;
  server->moveToThread(&going);
  QObject::connect(&going, &QThread::finished, server, &QObject::deleteLater);
  going.start();
  bool listening = false;
  QMetaObject::invokeMethod(
      server,
      [&] {
        listening = server->listen(SingleInstance::socketName(folder));
        QObject::connect(server, &QLocalServer::newConnection, server, [&] {
          while (QLocalSocket* socket = server->nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
          }
          held.unlock();
        });
      },
      Qt::BlockingQueuedConnection);
  const auto stop = qScopeGuard([&] {
    going.quit();
    going.wait();
  });
  ASSERT_TRUE(listening);

  SingleInstance start(folder);
  EXPECT_EQ(start.claim(), SingleInstance::Claim::owner);
}

// A holder still closing when the start's patience runs out is said to be closing, not to hang.
TEST(SingleInstanceTest, AHolderStillClosingWhenThePatienceRunsOutIsSaidToBeClosing) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("data/brumelo");
  SingleInstance holder(folder);
  ASSERT_EQ(holder.claim(), SingleInstance::Claim::owner);
  holder.stopAnswering();
  SingleInstance start(folder);
  start.setClosePatience(0);
  EXPECT_EQ(start.claim(), SingleInstance::Claim::stillClosing);
}

// A holder that cannot run (stopped with SIGSTOP) still has its connections taken by the system;
// without its answer a later start says in a window that the folder is held, and fails.
TEST(SingleInstanceTest, AStartBesideAStoppedHolderSaysTheFolderIsHeld) {
  QTemporaryDir home;
  Program holder(home);
  ASSERT_TRUE(holder.waitForLog("[Desktop] Login gate shown")) << holder.log().constData();
  const pid_t holderPid = static_cast<pid_t>(holder.process().processId());
  ASSERT_EQ(::kill(holderPid, SIGSTOP), 0);
  // Resumed whatever the test finds, so the holder can be ended.
  const auto resume = qScopeGuard([holderPid] { ::kill(holderPid, SIGCONT); });

  Program start(home);
  ASSERT_TRUE(start.waitForLog("[Instance] Said in a window that the data folder is held")) << start.log().constData();
  EXPECT_TRUE(start.log().contains("which did not answer")) << start.log().constData();
  EXPECT_FALSE(start.log().contains("[Instance] Already running")) << start.log().constData();
  start.process().terminate();
  ASSERT_TRUE(start.process().waitForFinished(test::BrumeloProgram::kPatienceMs));
  EXPECT_EQ(start.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(start.process().exitCode(), 1);
}

// A holder whose close is decided (its window closed, or a request to stop that a slow start has
// not read yet) no longer hands a later start over: that start waits for the folder and, once the
// holder has let it go, opens its own window.
TEST(SingleInstanceTest, AStartDuringAHoldersCloseWaitsForTheFolderAndOpensItsWindow) {
  const struct {
    const char* name;
    bool bySignal;
  } cases[] = {{"the close decided", false}, {"a stop requested during a slow start", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    std::optional<SingleInstance> holder(std::in_place, home.filePath("data/brumelo"));
    if (c.bySignal) holder->setClosingCheck([] { return true; });
    ASSERT_EQ(holder->claim(), SingleInstance::Claim::owner);
    if (!c.bySignal) holder->stopAnswering();
    QSignalSpy knocks(&*holder, &SingleInstance::activationRequested);

    Program start(home);
    ASSERT_TRUE(start.waitForLog("is closing; waiting for it to let the folder go")) << start.log().constData();
    EXPECT_EQ(start.process().state(), QProcess::Running);
    holder.reset();
    ASSERT_TRUE(start.waitForLog("[Desktop] Login gate shown")) << start.log().constData();
    EXPECT_FALSE(start.log().contains("[Instance] Already running")) << start.log().constData();
    EXPECT_EQ(knocks.count(), 0);
    start.process().terminate();
    ASSERT_TRUE(start.process().waitForFinished(test::BrumeloProgram::kPatienceMs));
    EXPECT_EQ(start.process().exitCode(), 0);
  }
}

// The program told to stop answers a start that comes while it closes that it is closing: the
// start opens its window once the first has gone, and one window is left.
TEST(SingleInstanceTest, AStartWhileTheProgramClosesOnAStopRequestOpensItsWindow) {
  QTemporaryDir home;
  Program first(home);
  ASSERT_TRUE(first.waitForLog("[Desktop] Login gate shown")) << first.log().constData();
  ASSERT_EQ(::kill(static_cast<pid_t>(first.process().processId()), SIGTERM), 0);
  ASSERT_TRUE(first.waitForLog("[Desktop] Closing on SIGTERM")) << first.log().constData();

  Program second(home);
  ASSERT_TRUE(second.waitForLog("[Desktop] Login gate shown")) << second.log().constData();
  EXPECT_FALSE(second.log().contains("[Instance] Already running")) << second.log().constData();
  ASSERT_TRUE(first.process().state() == QProcess::NotRunning ||
              first.process().waitForFinished(test::BrumeloProgram::kPatienceMs));
  EXPECT_EQ(first.process().exitCode(), 0);
  EXPECT_EQ(second.process().state(), QProcess::Running);
  second.process().terminate();
  ASSERT_TRUE(second.process().waitForFinished(test::BrumeloProgram::kPatienceMs));
  EXPECT_EQ(second.process().exitCode(), 0);
}

// Leaves in `folder` the lock file of a program that is gone.
void leaveStaleLock(const QString& folder) {
  const QString path = folder + "/" + SingleInstance::kLockFileName;
  QByteArray contents;
  {
    QLockFile lock(path);
    ASSERT_TRUE(lock.tryLock(0));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    contents = file.readAll();
  }
  QProcess gone;
  gone.start("true", {});
  ASSERT_TRUE(gone.waitForStarted());
  const qint64 pid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished());
  contents = QByteArray::number(pid) + contents.mid(contents.indexOf('\n'));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
  file.write(contents);
}

// Every entry below `root` (itself included) becomes the other account's.
void handOver(const QString& root) {
  QStringList paths{root};
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) paths << it.next();
  for (const QString& path : paths) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), test::BrumeloProgram::kAnotherAccount,
                      test::BrumeloProgram::kAnotherAccount),
              0);
  }
}

// A start whose folder is locked by a program that does not answer, and whose lock it cannot take
// over, says so in a window and stays until that is closed; it then fails, touching nothing.
TEST(SingleInstanceTest, AHeldFolderWhoseHolderDoesNotAnswerIsSaidInAWindow) {
  const struct {
    const char* name;
    bool readOnlyWithStaleLock;  // else: a live holder that does not listen for later starts
  } cases[] = {{"read-only folder with a stale lock", true}, {"a holder that does not answer", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    const QString folder = home.filePath("data/brumelo");
    ASSERT_TRUE(QDir().mkpath(folder));
    std::optional<QLockFile> holder;
    if (c.readOnlyWithStaleLock) {
      leaveStaleLock(folder);
      ASSERT_TRUE(test::setFileMode(folder, 0500));
    } else {
      holder.emplace(folder + "/" + SingleInstance::kLockFileName);
      holder->setStaleLockTime(0);
      ASSERT_TRUE(holder->tryLock(0));
    }
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) handOver(home.path());
    const auto before = snapshot(home.filePath("data"));

    Program start(home, asRoot);
    ASSERT_TRUE(start.waitForLog("[Instance] Said in a window that the data folder is held"))
        << start.log().constData();
    EXPECT_EQ(start.log().contains("the folder cannot be written"), c.readOnlyWithStaleLock) << start.log().constData();
    EXPECT_EQ(start.process().state(), QProcess::Running);
    // Closed (here by the system's request to stop), it leaves with a failure.
    start.process().terminate();
    ASSERT_TRUE(start.process().waitForFinished(test::BrumeloProgram::kPatienceMs));
    EXPECT_EQ(start.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start.process().exitCode(), 1);
    // The files are as they were (QLockFile may have made and removed a file of its own beside
    // the lock while it looked at it).
    const auto after = snapshot(home.filePath("data"));
    EXPECT_EQ(after.keys(), before.keys());
    EXPECT_EQ(after.value("brumelo/brumelo.lock"), before.value("brumelo/brumelo.lock"));
    ASSERT_TRUE(test::setFileMode(folder, 0700));
  }
}

}  // namespace
}  // namespace brumelo
