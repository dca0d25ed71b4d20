// The system's requests to stop the program (the end of the desktop session, a service manager,
// Ctrl+C in its terminal, the terminal gone) close it as closing its window does.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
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
    ASSERT_TRUE(program.process().waitForFinished(30000));
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);
    program.waitForLog("");
    EXPECT_TRUE(program.log().contains(QByteArray("[Desktop] Closing on ") + request.name))
        << program.log().constData();
    EXPECT_FALSE(QFile::exists(lock));
  }
}

}  // namespace
}  // namespace brumelo
