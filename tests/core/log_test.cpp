/*
 * Checks where a log line goes: to standard error and to the sink that LogCapture reads. A
 * category switched off by a filter rule reaches neither. An open LogBatch holds back standard
 * error while the sink still gets its lines, so the tests compare the two outputs separately. The
 * capture has to exist before the first line is logged.
 */
#include <QLoggingCategory>
#include <gtest/gtest.h>

#include <optional>

#include "core/log.h"
#include "core/log_batch.h"
#include "core/log_categories.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

// Filter rules are process-wide: each test that sets some puts the defaults back.
class LogTest : public ::testing::Test {
 protected:
  ~LogTest() override { QLoggingCategory::setFilterRules(QString()); }
};

TEST_F(LogTest, LinesReachStandardErrorAndTheSinkExactlyAsWritten) {
  test::LogCapture capture;
  ::testing::internal::CaptureStderr();
  logLine(lcDataSync(), QStringLiteral("[DataSync] 지출 데이터 변경 알림 (v1)"));
  logLine(lcDb(), QStringLiteral("[DB] 100% %s ready "));  // no format expansion, trailing space kept
  qCInfo(lcAuth).noquote() << "[Auth] straight through Qt";
  const std::string err = ::testing::internal::GetCapturedStderr();

  const QStringList expected{QStringLiteral("[DataSync] 지출 데이터 변경 알림 (v1)"),
                             QStringLiteral("[DB] 100% %s ready "), QStringLiteral("[Auth] straight through Qt")};
  EXPECT_EQ(capture.lines(), expected);
  // The sink holds bare lines; standard error has a newline after each, the last one included.
  EXPECT_EQ(QString::fromStdString(err), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST_F(LogTest, ARuleSwitchingACategoryOffSilencesThatCategoryOnly) {
  QLoggingCategory::setFilterRules(QStringLiteral("brumelo.auth=false"));
  test::LogCapture capture;
  ::testing::internal::CaptureStderr();
  logLine(lcAuth(), QStringLiteral("[Auth] Session refresh failed: x"));
  logLine(lcDesktopMigration(), QStringLiteral("[Desktop Migration] Category budget history initialized"));
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("[Desktop Migration] Category budget history initialized")});
  EXPECT_EQ(err, "[Desktop Migration] Category budget history initialized\n");
}

TEST_F(LogTest, ABatchWritesItsLinesInOrderWhenTheOutermostEndsWhileTheSinkGetsEachAtOnce) {
  test::LogCapture capture;
  // Held in an optional so that reset() can end the batch in mid-test.
  std::optional<LogBatch> outer(std::in_place);
  ::testing::internal::CaptureStderr();
  logLine(lcDailyBudget(), QStringLiteral("[DailyBudget] === 예산 계산 결과 ==="));
  {
    const LogBatch inner;
    logWarning(lcDb(), QStringLiteral("[DB] held too"));
  }
  // The inner batch has ended here, but the outer one still holds both lines back.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(capture.lines().size(), 2);

  ::testing::internal::CaptureStderr();
  outer.reset();
  // Logged with no batch open, so it must come after the two released lines.
  logLine(lcDb(), QStringLiteral("[DB] straight out"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[DailyBudget] === 예산 계산 결과 ===\n[DB] held too\n[DB] straight out\n");
}

}  // namespace
}  // namespace brumelo
