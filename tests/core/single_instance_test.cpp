#include "core/single_instance.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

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

// The brumelo program on a data folder of its own, without a display or a reachable backend.
class Program {
 public:
  explicit Program(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("BRUMELO_BACKEND_URL", "http://127.0.0.1:9");
    process_.setProcessEnvironment(env);
    // The sanitizer leg names its own build of the program.
    process_.start(qEnvironmentVariable("BRUMELO_PROGRAM_PATH", QStringLiteral(BRUMELO_PROGRAM_PATH)), {});
  }
  ~Program() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  // Waits until the program has written `fragment` to its log; false when it ends or 30 s pass.
  bool waitForLog(const QByteArray& fragment) {
    const QDeadlineTimer deadline(30000);
    while (!log_.contains(fragment)) {
      if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) break;
      process_.waitForReadyRead(100);
      log_ += process_.readAllStandardError();
    }
    log_ += process_.readAllStandardError();
    return log_.contains(fragment);
  }

  QProcess& process() { return process_; }
  const QByteArray& log() const { return log_; }

 private:
  QProcess process_;
  QByteArray log_;
};

TEST(SingleInstanceTest, SecondClaimOnAFolderKnocksAndCreatesNothingButTheLock) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("data/brumelo");
  SingleInstance first(folder);
  ASSERT_EQ(first.claim(), SingleInstance::Claim::owner);
  EXPECT_EQ(test::fileMode(folder), 0700);
  EXPECT_EQ(test::fileMode(folder + "/" + SingleInstance::kLockFileName), 0600);
  QSignalSpy knocks(&first, &SingleInstance::activationRequested);

  SingleInstance second(dir.filePath("data/../data/brumelo"));
  EXPECT_EQ(second.claim(), SingleInstance::Claim::heldElsewhere);
  EXPECT_TRUE(knocks.count() > 0 || knocks.wait(10000));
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
  // The knock is answered by this process's event loop while the program waits for it.
  ASSERT_TRUE(knocks.wait(30000));
  ASSERT_TRUE(second.process().waitForFinished(30000));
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
  const QDeadlineTimer deadline(30000);
  while (!currencyWritten()) {
    ASSERT_FALSE(deadline.hasExpired());
    first.process().waitForReadyRead(50);
  }
  const auto before = snapshot(home.filePath("data"));

  Program second(home);
  ASSERT_TRUE(second.process().waitForFinished(30000));
  EXPECT_EQ(second.process().exitCode(), 0);
  EXPECT_TRUE(second.waitForLog("[Instance] Already running for")) << second.log().constData();
  EXPECT_TRUE(first.waitForLog("[Instance] Another start on this folder asked for the window"));
  EXPECT_EQ(first.process().state(), QProcess::Running);
  EXPECT_EQ(snapshot(home.filePath("data")), before);

  // Killed outright, the first leaves its lock file and socket behind; neither stops a new start.
  first.process().kill();
  ASSERT_TRUE(first.process().waitForFinished(30000));
  ASSERT_TRUE(QFile::exists(folder + "/" + SingleInstance::kLockFileName));
  SingleInstance next(folder);
  ASSERT_EQ(next.claim(), SingleInstance::Claim::owner);
  QSignalSpy knocks(&next, &SingleInstance::activationRequested);
  SingleInstance later(folder);
  EXPECT_EQ(later.claim(), SingleInstance::Claim::heldElsewhere);
  EXPECT_TRUE(knocks.count() > 0 || knocks.wait(10000));
}

}  // namespace
}  // namespace brumelo
