// Rewarded ads: the desktop loader's refusal and the showing flow over a fake ad.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/error.h"
#include "services/ad_service.h"

namespace brumelo {
namespace {

// Records what the service does with it; the test plays the user through `handlers`.
class FakeAd final : public RewardedAd {
 public:
  void show(Handlers shown) override { handlers = std::move(shown); }
  void release() override { released = true; }
  Handlers handlers;
  bool released = false;
};

TEST(AdServiceTest, DesktopLoadFailsOnceAndKeepsItsLoadingMark) {
  AdService ads;
  try {
    ads.loadRewardedAd();
    FAIL() << "the load should have failed";
  } catch (const AppException& e) {
    EXPECT_EQ(e.message(), "Unsupported platform");
  }
  EXPECT_TRUE(ads.isLoading());
  EXPECT_FALSE(ads.hasAd());
  EXPECT_NO_THROW(ads.loadRewardedAd());  // later requests do nothing

  // Asked to show without an ad: the failure callback runs, nothing else.
  QStringList calls;
  ads.showRewardedAd([&] { calls << "dismissed"; }, [&] { calls << "failed"; }, [&] { calls << "rewarded"; });
  EXPECT_EQ(calls, QStringList{"failed"});
}

TEST(AdServiceTest, ShowingEndsInOneCallbackAndLoadsTheNextAd) {
  std::vector<std::shared_ptr<FakeAd>> loaded;
  AdService ads([&] {
    loaded.push_back(std::make_shared<FakeAd>());
    return loaded.back();
  });
  ads.loadRewardedAd();
  ASSERT_TRUE(ads.hasAd());

  struct Case {
    const char* name;
    std::function<void(FakeAd&)> user;
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {"closed early", [](FakeAd& ad) { ad.handlers.dismissed(); }, {"dismissed"}},
      {"watched, then closed",
       [](FakeAd& ad) {
         ad.handlers.rewardEarned();
         ad.handlers.dismissed();
       },
       {"rewarded"}},
      {"could not show", [](FakeAd& ad) { ad.handlers.failedToShow(); }, {"failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList calls;
    const size_t before = loaded.size();
    ads.showRewardedAd([&] { calls << "dismissed"; }, [&] { calls << "failed"; }, [&] { calls << "rewarded"; });
    FakeAd& shown = *loaded.back();
    c.user(shown);
    EXPECT_EQ(calls, c.expected);
    EXPECT_TRUE(shown.released);
    EXPECT_EQ(loaded.size(), before + 1);  // the next ad is requested
    EXPECT_TRUE(ads.hasAd());
  }
}

}  // namespace
}  // namespace brumelo
