#include "features/sync/domain/sync_service.h"

#include <QCoroTimer>
#include <gtest/gtest.h>

#include <vector>

#include "core/backend/backend_fixture.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

using namespace std::chrono_literals;

// Pulls that record which kind ran and answer what the test sets, a moment later.
struct FakePulls {
  QStringList ran;
  Result<SyncResult> answer = Result<SyncResult>::success(SyncResult{});
  SyncMeta meta;
  QString user = "u1";

  SyncPulls pulls() {
    const auto pull = [this](const char* kind) {
      return [this, kind]() -> QCoro::Task<Result<SyncResult>> {
        ran << kind;
        co_await QCoro::sleepFor(5ms);
        co_return answer;
      };
    };
    return SyncPulls{pull("incremental"), pull("full"), [this] { return meta; }, [this] { return user; }};
  }
};

TEST(SyncServiceTest, ASecondPullWhileOneRunsIsRefused) {
  FakePulls fake;
  bool pushActive = false;
  SyncService service(fake.pulls(), SyncPushControl{[&](bool active) { pushActive = active; }});
  auto first = service.syncNow();
  EXPECT_EQ(service.state(), SyncStatus::syncing);
  const auto refused = test::await(service.fullPull());
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(refused.message(), "Sync in progress");
  EXPECT_EQ(service.state(), SyncStatus::syncing);
  EXPECT_TRUE(test::await(std::move(first)).isSuccess());
  EXPECT_EQ(service.state(), SyncStatus::synced);
  EXPECT_EQ(fake.ran, QStringList{"incremental"});
  service.setSessionActive(true);
  EXPECT_TRUE(pushActive);
}

TEST(SyncServiceTest, SmartPullChoosesByWatermarkAndUser) {
  struct Case {
    qint64 version;
    const char* storedUser;
    const char* kind;
  };
  for (const Case c :
       {Case{0, "u1", "full"}, Case{1, "u1", "incremental"}, Case{7, "", "full"}, Case{7, "u2", "full"}}) {
    SCOPED_TRACE(std::to_string(c.version) + c.storedUser);
    FakePulls fake;
    fake.meta = SyncMeta{std::nullopt, c.version, c.storedUser};
    SyncService service(fake.pulls());
    EXPECT_TRUE(test::await(service.smartPull()).isSuccess());
    EXPECT_EQ(fake.ran, QStringList{c.kind});
  }
}

// A session's first pull asked for while a pull of the session before runs waits for it, and says
// so; it waits at most its bound, then fails and leaves the earlier pull to end on its own.
TEST(SyncServiceTest, ASessionsFirstPullWaitsForTheEarlierSessionsPullWithinItsBound) {
  bool released = false;
  const auto held = [&released]() -> QCoro::Task<Result<SyncResult>> {
    while (!released) co_await QCoro::sleepFor(1ms);
    co_return Result<SyncResult>::success(SyncResult{});
  };
  quint64 session = 1;
  SyncService service(SyncPulls{held, held, [] { return SyncMeta{std::nullopt, 5, "u1"}; }, [] { return "u1"; }},
                      SyncPushControl{{}, [&session] { return session; }});
  std::vector<bool> waits;
  const auto waiting = [&waits](bool now) { waits.push_back(now); };

  // The earlier pull ends within the bound: the first pull runs after it.
  service.setEarlierPullWait(std::chrono::hours(1));
  auto earlier = service.syncNow();
  session = 2;
  auto first = service.smartPull(waiting);
  test::nextTurn();
  EXPECT_FALSE(first.isReady());
  EXPECT_EQ(waits, std::vector<bool>{true});
  released = true;
  EXPECT_TRUE(test::await(std::move(earlier)).isSuccess());
  EXPECT_TRUE(test::await(std::move(first)).isSuccess());
  EXPECT_EQ(waits, (std::vector<bool>{true, false}));

  // The earlier pull outlasts the bound: the first pull fails and runs nothing.
  released = false;
  waits.clear();
  service.setEarlierPullWait(20ms);
  earlier = service.syncNow();
  session = 3;
  const Result<SyncResult> refused = test::await(service.smartPull(waiting));
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(refused.message(), kEarlierSyncRunning);
  EXPECT_EQ(waits, std::vector<bool>{true});
  EXPECT_EQ(service.state(), SyncStatus::syncing);  // the earlier pull still runs
  released = true;
  EXPECT_TRUE(test::await(std::move(earlier)).isSuccess());
  EXPECT_EQ(service.state(), SyncStatus::synced);

  // No earlier pull: nothing is waited for.
  waits.clear();
  EXPECT_TRUE(test::await(service.smartPull(waiting)).isSuccess());
  EXPECT_TRUE(waits.empty());
}

TEST(SyncServiceTest, StatusAndLogsFollowTheOutcome) {
  FakePulls fake;
  SyncService service(fake.pulls());
  test::LogCapture log;
  EXPECT_TRUE(test::await(service.syncNow()).isSuccess());
  EXPECT_FALSE(log.contains("[SyncService] Sync: "));  // nothing pulled, no line
  EXPECT_TRUE(test::await(service.fullPull()).isSuccess());
  EXPECT_TRUE(log.contains("[SyncService] Full pull: 0 pulled"));

  fake.answer = Result<SyncResult>::success(SyncResult{0, 3, {}, {"pull expenses: boom"}});
  EXPECT_TRUE(test::await(service.syncNow()).isSuccess());
  EXPECT_EQ(service.state(), SyncStatus::error);  // still a success for the caller
  EXPECT_TRUE(log.contains("[SyncService] Sync: 3 pulled"));

  fake.answer = Result<SyncResult>::failure("Pull failed: disk");
  EXPECT_TRUE(test::await(service.syncNow()).isFailure());
  EXPECT_EQ(service.state(), SyncStatus::error);
  EXPECT_TRUE(log.contains("[SyncService] Sync failed: Pull failed: disk"));
}

}  // namespace
}  // namespace brumelo
