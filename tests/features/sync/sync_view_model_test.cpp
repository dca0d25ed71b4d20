/*
 * Runs SyncViewModel on a SyncService whose pulls are replaced by coroutines that note their kind,
 * sleep 20 ms and return a preset answer. A call on the model passes through the service to such a
 * pull, the outcome becomes the model's state, and the refresh callback follows after a further
 * delay of 30 ms. The tests look at the state between these steps, so they depend on the event
 * loop turning inside waitUntil. A test sets the answer before it starts a sync.
 */
#include "features/sync/presentation/sync_view_model.h"

#include <QCoroTimer>
#include <gtest/gtest.h>

#include "core/backend/backend_fixture.h"
#include "support/event_loop.h"

namespace brumelo {
namespace {

using namespace std::chrono_literals;

class SyncViewModelTest : public ::testing::Test {
 protected:
  SyncViewModelTest() {
    // Captures live in the lambda object, not in the coroutine's frame, so that object must
    // outlive a pull that is still sleeping.
    const auto pull = [this](const char* kind) {
      return [this, kind]() -> QCoro::Task<Result<SyncResult>> {
        ran << kind;
        // The pause keeps the pull unfinished long enough for a test to see Syncing or to start a
        // second sync.
        co_await QCoro::sleepFor(20ms);
        co_return answer;
      };
    };
    // The empty SyncMeta stands for a ledger that has never pulled, which makes the desktop start
    // choose the full pull.
    service = std::make_shared<SyncService>(
        SyncPulls{pull("incremental"), pull("full"), [] { return SyncMeta{}; }, [] { return QString("u"); }},
        SyncPushControl{[this](bool active) { pushActive = active; }});
    model = std::make_shared<SyncViewModel>(
        service, [this] { ++refreshes; }, 30ms);
  }

  // The fields that the lambdas use are declared before the service and the model, so they are
  // destroyed after them.
  QStringList ran;
  Result<SyncResult> answer = Result<SyncResult>::success(SyncResult{0, 2, {}, {}});
  bool pushActive = false;
  int refreshes = 0;
  std::shared_ptr<SyncService> service;
  std::shared_ptr<SyncViewModel> model;
};

TEST_F(SyncViewModelTest, DesktopStartSwitchesThePushOnPullsAndRefreshesLater) {
  auto task = model->startDesktopSync();
  // No event loop turn has happened yet: the push is switched on and Syncing is shown before the
  // call first suspends.
  EXPECT_TRUE(pushActive);
  EXPECT_TRUE(std::holds_alternative<sync_state::Syncing>(model->state()));
  ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<sync_state::Synced>(model->state()); }));
  EXPECT_EQ(ran, QStringList{"full"});  // no watermark stored
  EXPECT_EQ(std::get<sync_state::Synced>(model->state()).result->pulled, 2);
  // Synced appears before the refresh; the task becomes ready after the delay, with the refresh
  // done.
  EXPECT_EQ(refreshes, 0);
  ASSERT_TRUE(test::waitUntil([&] { return task.isReady(); }));
  EXPECT_EQ(refreshes, 1);
}

TEST_F(SyncViewModelTest, ASecondSyncShowsInProgressThenTheFirstOutcome) {
  auto first = model->syncNow();
  auto second = model->syncNow();
  // The second call is turned away at once, while the first pull still sleeps, and its error stays
  // until the first outcome replaces it.
  ASSERT_TRUE(std::holds_alternative<sync_state::Error>(model->state()));
  EXPECT_EQ(std::get<sync_state::Error>(model->state()).message, "Sync in progress");
  ASSERT_TRUE(test::waitUntil([&] { return first.isReady(); }));
  EXPECT_TRUE(std::holds_alternative<sync_state::Synced>(model->state()));
  // A single entry shows that the refused call never reached a pull.
  EXPECT_EQ(ran, QStringList{"incremental"});
}

TEST_F(SyncViewModelTest, RefreshesOnlyAfterSuccessAndNotAfterDisposal) {
  answer = Result<SyncResult>::failure("Pull failed: x");
  auto failed = model->syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return failed.isReady(); }));
  EXPECT_EQ(std::get<sync_state::Error>(model->state()).message, "Pull failed: x");

  answer = Result<SyncResult>::success(SyncResult{0, 1, {}, {}});
  auto succeeded = model->syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return std::holds_alternative<sync_state::Synced>(model->state()); }));
  // The task is still waiting out the delay; it must finish without its model and skip the
  // refresh.
  model.reset();  // within the delay
  ASSERT_TRUE(test::waitUntil([&] { return succeeded.isReady(); }));
  // The counter was never reset, so zero covers the failed sync as well as the disposed model.
  EXPECT_EQ(refreshes, 0);
}

// Tables that failed make the pull a failure the user can try again; the rows that did come down
// are still shown. The session's first pull refreshes nothing when it brought no row.
TEST_F(SyncViewModelTest, APullWithTableErrorsIsAFailureAndRefreshesOnlyWhatItMayHaveChanged) {
  // With no table error and no row pulled, a manual sync still refreshes once, while the session's
  // first pull does not. With a failed table, the row count decides: 2 rows refresh, 0 do not.
  const struct {
    bool sessionStart;
    bool failedTable;
    int pulled;
    int refreshes;
  } cases[] = {{false, true, 2, 1},  {false, true, 0, 0}, {false, false, 2, 1},
               {false, false, 0, 1}, {true, false, 2, 1}, {true, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "session start " << c.sessionStart << ", failed table " << c.failedTable
                                    << ", pulled " << c.pulled);
    // All cases share one model and one counter, so each starts counting from zero.
    refreshes = 0;
    const QStringList errors = c.failedTable ? QStringList{"pull expenses: HTTP 500"} : QStringList{};
    // The pull itself reports success here; the entries in its error list are what turn the state
    // into Error.
    answer = Result<SyncResult>::success(SyncResult{0, c.pulled, {}, errors});
    auto task = c.sessionStart ? model->startDesktopSync() : model->syncNow();
    // The finished task includes any refresh delay, so an expected count of 0 is not merely read
    // too early.
    ASSERT_TRUE(test::waitUntil([&] { return task.isReady(); }));
    if (c.failedTable) {
      ASSERT_TRUE(std::holds_alternative<sync_state::Error>(model->state()));
      EXPECT_EQ(std::get<sync_state::Error>(model->state()).message, "Pull failed: pull expenses: HTTP 500");
    } else {
      ASSERT_TRUE(std::holds_alternative<sync_state::Synced>(model->state()));
      EXPECT_EQ(std::get<sync_state::Synced>(model->state()).atSessionStart, c.sessionStart);
    }
    EXPECT_EQ(refreshes, c.refreshes);
  }
}

// What the user is told rests on why a pull failed: the ledger's own cause, or how many rows it
// could not store.
TEST_F(SyncViewModelTest, AFailureKeepsTheLedgersCauseAndTheRowsNotStored) {
  answer = Result<SyncResult>::failure(
      "Pull failed: The ledger is read-only",
      std::make_exception_ptr(AppException("The ledger is read-only", FailureCause::readOnly)));
  auto readOnly = model->syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return readOnly.isReady(); }));
  // Comparing the whole Error checks the cause taken from the exception and the zero count of
  // refused rows along with the message.
  EXPECT_EQ(std::get<sync_state::Error>(model->state()),
            (sync_state::Error{"Pull failed: The ledger is read-only", FailureCause::readOnly, 0}));

  // Four rows stored and two refused make up the six in the message. No exception comes with this
  // result, so the cause stays none and the count 2 reaches the state.
  SyncResult refused{0, 4, {}, {"pull no_spend_days: 2 of 6 rows could not be stored (UNIQUE)"}};
  refused.refused = 2;
  answer = Result<SyncResult>::success(refused);
  auto stored = model->syncNow();
  ASSERT_TRUE(test::waitUntil([&] { return stored.isReady(); }));
  EXPECT_EQ(std::get<sync_state::Error>(model->state()),
            (sync_state::Error{"Pull failed: pull no_spend_days: 2 of 6 rows could not be stored (UNIQUE)",
                               FailureCause::none, 2}));
}

}  // namespace
}  // namespace brumelo
