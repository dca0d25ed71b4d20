#pragma once
// Rewarded ads, which add bonus AI analyses when watched to the end. They are a mobile service:
// this platform has no ad unit, so its loader fails the first load with "Unsupported platform",
// the loading mark stays set and every later load does nothing; no ad is ever held here. The ad
// and its loader are interfaces so the showing flow can be driven by a fake.
#include <QString>
#include <functional>
#include <memory>

#include "core/providers/provider.h"

namespace brumelo {

// One loaded rewarded ad, shown at most once.
class RewardedAd {
 public:
  struct Handlers {
    std::function<void()> dismissed;     // the user closed the ad
    std::function<void()> failedToShow;  // the ad could not be shown
    std::function<void()> rewardEarned;  // watched long enough for the reward
  };

  virtual ~RewardedAd() = default;
  virtual void show(Handlers handlers) = 0;
  // Frees what the ad holds; it is not shown again.
  virtual void release() {}
};

// Requests an ad for the platform's ad unit; throws when the request fails.
using RewardedAdLoader = std::function<std::shared_ptr<RewardedAd>()>;

// The loader of this platform: no ad unit exists, every request throws "Unsupported platform".
std::shared_ptr<RewardedAd> loadDesktopRewardedAd();

class AdService {
 public:
  explicit AdService(RewardedAdLoader loader = loadDesktopRewardedAd);

  bool hasAd() const { return ad_ != nullptr; }
  bool isLoading() const { return isLoading_; }

  // Nothing while a load runs or an ad is held; else requests one. A failed request throws to
  // the caller and leaves the loading mark set.
  void loadRewardedAd();

  // Shows the held ad. Without one: `failed`, then a new load (its failure is logged). After the
  // ad: `dismissed` when it was closed without the reward, `failed` when it could not be shown,
  // `rewarded` as soon as the reward is earned; each end releases the ad and loads the next.
  void showRewardedAd(std::function<void()> dismissed, std::function<void()> failed, std::function<void()> rewarded);

 private:
  void loadLogged();

  RewardedAdLoader loader_;
  std::shared_ptr<RewardedAd> ad_;
  bool isLoading_ = false;
  std::shared_ptr<bool> rewardEarned_ = std::make_shared<bool>(false);
};

extern const Provider<std::shared_ptr<AdService>> adServiceProvider;

}  // namespace brumelo
