// The system's requests to stop the program (the end of the desktop session, a service manager,
// Ctrl+C in its terminal, the terminal gone) close it as closing its window does.
#include <gtest/gtest.h>

#include <QFile>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

#include "brumelo_program.h"
#include "core/single_instance.h"

namespace brumelo {
namespace {

TEST(ProgramStopTest, SigtermSigintAndSighupCloseTheProgramCleanly) {
  QTemporaryDir home;
  const QString lock = home.filePath("data/brumelo/") + SingleInstance::kLockFileName;
  const struct {
    int number;
    const char* name;
  } requests[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  // Each start after the first finds the folder as the clean close before it left it.
  for (const auto& request : requests) {
    SCOPED_TRACE(request.name);
    test::BrumeloProgram program(QStringLiteral(BRUMELO_PROGRAM_PATH), home);
    ASSERT_TRUE(program.waitForLog("[Desktop] Login gate shown")) << program.log().constData();
    EXPECT_FALSE(program.log().contains("[Instance] Already running")) << program.log().constData();
    ASSERT_TRUE(QFile::exists(lock));
    ASSERT_EQ(::kill(static_cast<pid_t>(program.process().processId()), request.number), 0);
    ASSERT_TRUE(program.process().waitForFinished(test::BrumeloProgram::kPatienceMs));
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);
    program.waitForLog("");
    EXPECT_TRUE(program.log().contains(QByteArray("[Desktop] Closing on ") + request.name))
        << program.log().constData();
    EXPECT_FALSE(QFile::exists(lock));
  }
}

// The ledger is closed before the data folder's lock goes: a start that takes the folder at once
// finds no connection of the program before it still open on its ledger.
TEST(ProgramStopTest, TheLedgerIsClosedBeforeTheLockGoes) {
  QTemporaryDir home;
  QProcessEnvironment extra;
  extra.insert("LD_PRELOAD", QStringLiteral(BRUMELO_PROBE_PATH));
  const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
  extra.insert("ASAN_OPTIONS", (sanitizer.isEmpty() ? QString() : sanitizer + ':') + "verify_asan_link_order=0");
  test::BrumeloProgram program(QStringLiteral(BRUMELO_PROGRAM_PATH), home, false, extra);
  ASSERT_TRUE(program.waitForLog("[Desktop] Login gate shown")) << program.log().constData();
  ASSERT_TRUE(QFile::exists(home.filePath("data/brumelo/expense_database.db")));
  ASSERT_EQ(::kill(static_cast<pid_t>(program.process().processId()), SIGTERM), 0);
  ASSERT_TRUE(program.process().waitForFinished(test::BrumeloProgram::kPatienceMs));
  program.waitForLog("");
  EXPECT_EQ(program.process().exitCode(), 0) << program.log().constData();
  EXPECT_TRUE(program.log().contains("[Probe] The ledger was closed when the lock went")) << program.log().constData();
  EXPECT_FALSE(program.log().contains("[Probe] The ledger was open")) << program.log().constData();
}

// The backend double as a child process, listening on a free port of 127.0.0.1; it approves each
// pairing code at once.
class BackendDoubleProcess {
 public:
  BackendDoubleProcess() {
    process_.start(QStringLiteral(BRUMELO_DOUBLE_PATH),
                   {"--port", "0", "--auto-approve", "0", "--key", QString::fromLatin1(kKey)});
    const QDeadlineTimer deadline(test::BrumeloProgram::kPatienceMs);
    const QRegularExpression listening(QStringLiteral("Listening on (http://127\\.0\\.0\\.1:\\d+)"));
    while (url_.isEmpty() && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
      process_.waitForReadyRead(100);
      output_ += QString::fromUtf8(process_.readAllStandardOutput());
      url_ = listening.match(output_).captured(1);
    }
  }
  ~BackendDoubleProcess() {
    process_.kill();
    process_.waitForFinished();
  }
  BackendDoubleProcess(const BackendDoubleProcess&) = delete;
  BackendDoubleProcess& operator=(const BackendDoubleProcess&) = delete;

  static constexpr const char* kKey = "sb_publishable_localdouble_0000000000000000";
  // Empty when it did not start.
  const QString& url() const { return url_; }

 private:
  QProcess process_;
  QString output_;
  QString url_;
};

// Signed in and on the data page, with the save dialog of the template download open: the request
// to stop closes the program cleanly, the dialog with it.
TEST(ProgramStopTest, AStopWithASaveDialogOpenClosesCleanly) {
  BackendDoubleProcess backend;
  ASSERT_FALSE(backend.url().isEmpty());
  QTemporaryDir home;
  const QString lock = home.filePath("data/brumelo/") + SingleInstance::kLockFileName;
  QProcessEnvironment extra;
  extra.insert("BRUMELO_BACKEND_URL", backend.url());
  extra.insert("BRUMELO_BACKEND_KEY", QString::fromLatin1(BackendDoubleProcess::kKey));
  extra.insert("LD_PRELOAD", QStringLiteral(BRUMELO_DRIVER_PATH));
  // A program built with the address sanitizer accepts a library loaded before its runtime.
  const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
  extra.insert("ASAN_OPTIONS", (sanitizer.isEmpty() ? QString() : sanitizer + ':') + "verify_asan_link_order=0");
  test::BrumeloProgram program(QStringLiteral(BRUMELO_PROGRAM_PATH), home, false, extra);
  ASSERT_TRUE(program.waitForLog("[Driver] Save dialog open")) << program.log().constData();
  ASSERT_EQ(::kill(static_cast<pid_t>(program.process().processId()), SIGTERM), 0);
  ASSERT_TRUE(program.process().waitForFinished(test::BrumeloProgram::kPatienceMs));
  program.waitForLog("");
  EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << program.log().constData();
  EXPECT_EQ(program.process().exitCode(), 0) << program.log().constData();
  EXPECT_TRUE(program.log().contains("[Desktop] Closing on SIGTERM")) << program.log().constData();
  EXPECT_FALSE(QFile::exists(lock));
}

}  // namespace
}  // namespace brumelo
