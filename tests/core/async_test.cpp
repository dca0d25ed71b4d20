/*
 * Checks that a guarded task nobody awaits still finishes and has its error logged, and that an
 * alive token's watch expires with the token.
 */
#include "core/async.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/providers/one_shot.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

TEST(AsyncTest, UnawaitedTaskRunsToTheEndAndItsErrorIsLogged) {
  test::LogCapture logs;
  bool finished = false;
  auto later = std::make_shared<OneShot<bool>>();
  // The flag and the one-shot come in as parameters, which the coroutine frame keeps; captures
  // would die with the temporary lambda.
  runGuarded([](bool& done, std::shared_ptr<OneShot<bool>> wait) -> QCoro::Task<> {
    co_await awaitOneShot(std::move(wait));
    done = true;
    throw AppException("late failure");
  }(finished, later));
  EXPECT_FALSE(finished);
  later->resolve(true);
  EXPECT_TRUE(test::runUntil([&] { return finished; }));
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
