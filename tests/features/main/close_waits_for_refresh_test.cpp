// A close while a refresh of the session is on its way waits for it a short while: the backend
// turns the refresh token over as it answers, so a program that ended before keeping the new token
// would find the one it kept refused at its next start, and its user signed out.
#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>

#include "core/backend/backend_fixture.h"
#include "features/main/presentation/close_waits_for_long_work.h"
#include "services/long_operation_guard.h"
#include "support/event_loop.h"

namespace brumelo::test {
namespace {

class CloseWaitsForRefreshTest : public BackendFixture {};

TEST_F(CloseWaitsForRefreshTest, AStopDuringARefreshKeepsWhatItBringsForTheNextStart) {
  const struct {
    const char* name;
    bool answerComes;  // else the backend answers only after the patience has run out
    std::chrono::milliseconds patience;
  } cases[] = {{"the answer comes in time", true, CloseWaitsForLongWork::kRefreshPatience},
               {"the patience runs out", false, std::chrono::milliseconds(1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Signed in by an earlier run, which has ended.
    client_ = makeClient();
    signIn();
    client_.reset();
    // The kept access token has expired by the next start, which refreshes it first thing.
    now_ = now_.addSecs(7200);
    double_.holdNext("/auth/v1/token");
    // The program's credential store; what it holds as the window closes is what its process
    // leaves behind.
    auto programStore = std::make_shared<MemoryCredentialStore>(*store_);
    store_ = programStore;
    auto program = makeClient();
    await(program->start());
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    ASSERT_TRUE(program->auth().isRefreshing());

    // The window closed (by the user, or by a stop signal) while the answer is on its way.
    QWidget window;
    new CloseWaitsForLongWork(&window, std::make_shared<LongOperationGuard>(), &program->auth(), c.patience);
    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    if (c.answerComes) double_.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    // The program ends with its window: an answer it did not wait for is not kept.
    store_ = std::make_shared<MemoryCredentialStore>(*programStore);
    double_.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !program->auth().isRefreshing(); }));
    program.reset();

    auto next = makeClient();
    await(next->start());
    ASSERT_TRUE(waitUntil([&] { return !next->auth().isRefreshing(); }));
    EXPECT_EQ(next->auth().currentSession().has_value(), c.answerComes);
    ASSERT_TRUE(next->auth().latestAuthState());
    EXPECT_EQ(next->auth().latestAuthState()->event == AuthChangeEvent::SignedOut, !c.answerComes);
  }
}

}  // namespace
}  // namespace brumelo::test
