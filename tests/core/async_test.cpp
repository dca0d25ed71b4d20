#include "core/async.h"

#include <QCoroTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/error.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

void spinFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(AsyncTest, UnawaitedTaskRunsToTheEndAndItsErrorIsLogged) {
  test::LogCapture logs;
  bool finished = false;
  runGuarded([](bool& done) -> QCoro::Task<> {
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    done = true;
    throw AppException("late failure");
  }(finished));
  EXPECT_FALSE(finished);
  spinFor(50);
  EXPECT_TRUE(finished);
  ASSERT_EQ(logs.count("[Desktop] Unhandled async error: late failure\n"), 1);
}

TEST(AsyncTest, AliveTokenExpiresWithItsOwner) {
  std::weak_ptr<bool> watch;
  {
    AliveToken token;
    watch = token.watch();
    EXPECT_FALSE(expired(watch));
  }
  EXPECT_TRUE(expired(watch));
}

}  // namespace
}  // namespace brumelo
