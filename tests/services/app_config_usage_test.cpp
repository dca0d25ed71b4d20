/*
 * Exercises how the usage figures of AppConfigService are fetched, cached, counted up locally and
 * replaced by a grant. Calls on config_ go through the fixture's client to the backend double,
 * whose answers the tests shape with ai_.settings or with a reply or failure set for the next
 * request. The tests then compare the returned value with the cached copy, the stored flag or the
 * number of requests. Time is now_, which a test moves by hand.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/backend/backend_fixture.h"
#include "core/preference_store.h"
#include "double_ai_analysis.h"
#include "services/app_config_service.h"

namespace brumelo::test {
namespace {

using namespace std::chrono_literals;

class AppConfigUsageTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    store_ = std::make_shared<PreferenceStore>(dir_.filePath("p.json"));
    AppConfigService::Deps deps;
    deps.store = store_;
    // Reads now_ at each call, so a test ages the cache by moving now_ instead of waiting.
    deps.clock = [this] { return now_; };
    deps.deviceId = [] { return QStringLiteral("dev-1"); };
    // The parameters are taken by value so that they live in the coroutine's frame across the
    // co_await.
    deps.rpc = [this](QString name, QJsonObject params) -> QCoro::Task<QJsonValue> {
      co_return co_await client_->rpc(std::move(name), std::move(params), RpcOptions{true, {}});
    };
    config_ = std::make_unique<AppConfigService>(std::move(deps));
  }

  // Counts what reached the double; a fetch answered from the cache leaves the number as it was.
  int usageCalls() const { return double_.requestCount(QStringLiteral("/rest/v1/rpc/get_current_usage")); }

  // Declared first and so destroyed last: the folder outlives the store and the service that use
  // the file in it.
  QTemporaryDir dir_;
  std::shared_ptr<PreferenceStore> store_;
  AiAnalysisDouble ai_{double_};
  std::unique_ptr<AppConfigService> config_;
};

TEST_F(AppConfigUsageTest, CacheLastsFiveWholeMinutesUnlessForced) {
  EXPECT_EQ(await(config_->fetchCurrentUsage()).dailyRemaining, 2);
  EXPECT_TRUE(config_->rateLimitEnabled());
  EXPECT_EQ(store_->getBool("rate_limit_enabled"), true);
  // 299 seconds, one short of the limit: the next plain call adds no request.
  now_ = now_.addSecs(4 * 60 + 59);
  await(config_->fetchCurrentUsage());
  EXPECT_EQ(usageCalls(), 1);
  await(config_->fetchCurrentUsage(true));
  EXPECT_EQ(usageCalls(), 2);
  // The last request is now exactly 300 seconds old, and a plain call goes to the backend again.
  now_ = now_.addSecs(5 * 60);
  await(config_->fetchCurrentUsage());
  EXPECT_EQ(usageCalls(), 3);
}

TEST_F(AppConfigUsageTest, FailedFetchKeepsFlagAndCache) {
  const RateLimitInfo first = await(config_->fetchCurrentUsage());
  EXPECT_TRUE(first.rateLimitEnabled);
  // The backend now disagrees with the cached flag, so a flag that stays true can only be the one
  // kept.
  ai_.settings.rateLimitEnabled = false;
  double_.failNext("/rest/v1/rpc/get_current_usage", 500);
  const RateLimitInfo kept = await(config_->fetchCurrentUsage(true));
  EXPECT_EQ(kept, first);
  EXPECT_TRUE(config_->rateLimitEnabled());
  EXPECT_EQ(store_->getBool("rate_limit_enabled"), true);
  // A wrong type in the answer is a failure too, not a cast.
  double_.replyNext("/rest/v1/rpc/get_current_usage", DoubleReply::json(QJsonObject{{"daily_count", 1.5}}));
  EXPECT_EQ(await(config_->fetchCurrentUsage(true)), kept);
}

TEST_F(AppConfigUsageTest, LocalIncrementClampsToTheBaseLimit) {
  config_->incrementLocalUsage();
  EXPECT_FALSE(config_->cachedUsage());  // nothing known yet: nothing happens
  // The remaining 5 is the limit of 2 plus the bonus of 3. No daily_count is given, and it counts
  // as 0.
  double_.replyNext("/rest/v1/rpc/get_current_usage",
                    DoubleReply::json(QJsonObject{
                        {"daily_limit", 2}, {"daily_ad_bonus", 3}, {"daily_remaining", 5}, {"monthly_remaining", 0}}));
  await(config_->fetchCurrentUsage());
  config_->incrementLocalUsage();
  EXPECT_EQ(config_->cachedUsage()->dailyCount, 1);
  // One use would leave 5 - 1 = 4, which is cut to the base limit of 2, without the bonus.
  EXPECT_EQ(config_->cachedUsage()->dailyRemaining, 2);
  // Already at 0, it stays there and does not go to -1.
  EXPECT_EQ(config_->cachedUsage()->monthlyRemaining, 0);
  EXPECT_FALSE(config_->cachedUsage()->adRewardConfig);  // the answer named no ad settings
}

TEST_F(AppConfigUsageTest, GrantReplacesTheCacheEvenWhenRefused) {
  await(config_->fetchCurrentUsage());
  ai_.settings.adRewardEnabled = false;
  const AdBonusGrant refused = await(config_->grantAdBonus());
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.updatedInfo.dailyRemaining, 2);
  ASSERT_TRUE(refused.updatedInfo.adRewardConfig);
  EXPECT_EQ(config_->cachedUsage(), refused.updatedInfo);

  ai_.settings.adRewardEnabled = true;
  const AdBonusGrant granted = await(config_->grantAdBonus());
  EXPECT_TRUE(granted.success);
  // The bonus of 3 on top of the 2 left gives the 5 expected below.
  EXPECT_EQ(granted.bonusGranted, 3);
  EXPECT_EQ(granted.updatedInfo.dailyRemaining, 5);
  EXPECT_TRUE(granted.updatedInfo.rateLimitEnabled);  // the service's flag, not the answer's

  // A failed request, unlike a refusal, brings no new figures: the result carries those of the
  // last grant.
  double_.failNext("/rest/v1/rpc/grant_ad_bonus", 500);
  const AdBonusGrant failed = await(config_->grantAdBonus());
  EXPECT_FALSE(failed.success);
  EXPECT_EQ(failed.updatedInfo, granted.updatedInfo);
}

}  // namespace
}  // namespace brumelo::test
