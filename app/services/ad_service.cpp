/*
 * Keeps at most one rewarded ad loaded and shows it on request. showRewardedAd hands the ad a set
 * of handlers that release it, report to the caller and load the next one through loadLogged,
 * which turns a load failure into a warning. With no ad ready, the caller is told of the failure
 * and a load is tried.
 */
#include "services/ad_service.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {

const Provider<std::shared_ptr<AdService>> adServiceProvider{"adServiceProvider",
                                                             [](Ref&) { return std::make_shared<AdService>(); }};

std::shared_ptr<RewardedAd> loadDesktopRewardedAd() { throw AppException(QStringLiteral("Unsupported platform")); }

AdService::AdService(RewardedAdLoader loader) : loader_(std::move(loader)) {}

void AdService::loadRewardedAd() {
  if (isLoading_ || ad_) return;
  isLoading_ = true;
  ad_ = loader_();  // a failure leaves the mark set
  isLoading_ = false;
}

void AdService::loadLogged() {
  try {
    loadRewardedAd();
  } catch (...) {
    logWarning(lcAiAnalysis(),
               QStringLiteral("[AdService] Rewarded ad failed to load: %1").arg(errorText(std::current_exception())));
  }
}

void AdService::showRewardedAd(std::function<void()> dismissed, std::function<void()> failed,
                               std::function<void()> rewarded) {
  if (!ad_) {
    if (failed) failed();
    loadLogged();
    return;
  }
  std::shared_ptr<RewardedAd> ad = ad_;
  auto earned = rewardEarned_;
  *earned = false;
  RewardedAd::Handlers handlers;
  // The ad keeps its handlers, so they hold it weakly: a strong hold would keep both alive for good.
  std::weak_ptr<RewardedAd> weakAd = ad;
  handlers.dismissed = [this, weakAd, earned, dismissed] {
    if (std::shared_ptr<RewardedAd> shown = weakAd.lock()) {
      shown->release();
      // Clears the slot only if it still holds this ad. This has to come before loadLogged,
      // because loadRewardedAd returns at once while an ad is held.
      if (ad_ == shown) ad_.reset();
    }
    loadLogged();
    // The handlers share the flag through the captured pointer, so dismissed is not called after a
    // reward.
    if (!*earned && dismissed) dismissed();
  };
  handlers.failedToShow = [this, weakAd, failed] {
    if (std::shared_ptr<RewardedAd> shown = weakAd.lock()) {
      shown->release();
      if (ad_ == shown) ad_.reset();
    }
    if (failed) failed();
    loadLogged();
  };
  handlers.rewardEarned = [earned, rewarded] {
    *earned = true;
    if (rewarded) rewarded();
  };
  ad->show(std::move(handlers));
}

}  // namespace brumelo
