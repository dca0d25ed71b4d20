#pragma once
// The AI analysis quota as the backend last reported it: fetched through `get_current_usage` and
// kept for 5 minutes, lowered locally after each analysis (for display only; the next fetch
// corrects it), and raised by the ad bonus through `grant_ad_bonus`. Whether the backend applies
// the quota is cached in the preference "rate_limit_enabled", so the More tab knows it before any
// network call.
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <functional>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "services/rate_limit_info.h"

namespace brumelo {

class PreferenceStore;

class AppConfigService {
 public:
  // Calls one RPC for a single object; throws on failure.
  using RpcCall = std::function<QCoro::Task<QJsonValue>(QString name, QJsonObject params)>;

  struct Deps {
    std::shared_ptr<PreferenceStore> store;
    Clock clock;
    std::function<QString()> deviceId;
    RpcCall rpc;
  };

  explicit AppConfigService(Deps deps);

  // Reads "rate_limit_enabled" into the flag (false when absent).
  void initFromCache();

  bool rateLimitEnabled() const { return rateLimitEnabled_; }
  const std::optional<RateLimitInfo>& cachedUsage() const { return cachedUsage_; }

  // The cache while it is younger than 5 whole minutes (unless forced), else the backend's answer;
  // on failure the last known usage or the default one. Never throws.
  QCoro::Task<RateLimitInfo> fetchCurrentUsage(bool forceRefresh = false);
  // Lowers the cached quota after `count` analyses; remaining counts are clamped to 0 … base limit.
  void incrementLocalUsage(int count = 1);
  // Claims an ad bonus; the answer replaces the cache whatever its "success". Never throws.
  QCoro::Task<AdBonusGrant> grantAdBonus();

 private:
  void updateRateLimitEnabledCache(bool enabled);

  Deps deps_;
  std::optional<RateLimitInfo> cachedUsage_;
  std::optional<QDateTime> lastFetchedAt_;
  bool rateLimitEnabled_ = false;
};

extern const Provider<std::shared_ptr<AppConfigService>> appConfigServiceProvider;

}  // namespace brumelo
