/*
 * Holds one usage snapshot with the time it was taken, and a separate flag for whether the limit
 * applies. A fetch or an ad bonus replaces snapshot and time together once the answer is parsed,
 * while incrementLocalUsage edits the snapshot in place and leaves the time alone, so local
 * counting doesn't put off the next fetch. Failed calls are logged and answered from the snapshot.
 * The flag starts false and takes the stored value only when initFromCache runs.
 */
#include "services/app_config_service.h"

#include <QJsonDocument>
#include <algorithm>

#include "core/backend/backend_client.h"
#include "core/error.h"
#include "core/json_read.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "services/device_id_service.h"

namespace brumelo {

namespace {

const QString kRateLimitKey = QStringLiteral("rate_limit_enabled");

}  // namespace

const Provider<std::shared_ptr<AppConfigService>> appConfigServiceProvider{
    "appConfigServiceProvider", [](Ref& ref) {
      // The backend client and the device id are read on the first call, not when the service
      // is built: the More tab reads the flag long before any RPC.
      ProviderContainer* container = &ref.container();
      AppConfigService::Deps deps;
      deps.store = ref.watch(sharedPreferencesProvider);
      deps.clock = ref.read(clockProvider);
      // The lambdas keep a plain pointer to the container, so it must outlive the service.
      deps.deviceId = [container] { return container->read(deviceIdServiceProvider)->getDeviceId(); };
      deps.rpc = [container](QString name, QJsonObject params) -> QCoro::Task<QJsonValue> {
        const std::shared_ptr<BackendClient> client = container->read(backendClientProvider);
        co_return co_await client->rpc(std::move(name), std::move(params), RpcOptions{true, {}});
      };
      return std::make_shared<AppConfigService>(std::move(deps));
    }};

AppConfigService::AppConfigService(Deps deps) : deps_(std::move(deps)) {}

void AppConfigService::initFromCache() { rateLimitEnabled_ = deps_.store->getBool(kRateLimitKey).value_or(false); }

void AppConfigService::updateRateLimitEnabledCache(bool enabled) {
  // Set before the write, so the new value holds for this run even when the store throws; the
  // catch below keeps that from turning a successful fetch into a failed one.
  rateLimitEnabled_ = enabled;
  try {
    deps_.store->setBool(kRateLimitKey, enabled);
  } catch (const std::exception& e) {
    logWarning(
        lcAiAnalysis(),
        QStringLiteral("[AppConfigService] Failed to store rate_limit_enabled: %1").arg(QString::fromUtf8(e.what())));
  }
}

QCoro::Task<RateLimitInfo> AppConfigService::fetchCurrentUsage(bool forceRefresh) {
  // Integer division drops the odd seconds: at 299 seconds 299 / 60 is 4 and the snapshot is
  // served, at 300 it is 5 and the backend is asked.
  if (!forceRefresh && cachedUsage_ && lastFetchedAt_ && lastFetchedAt_->secsTo(deps_.clock()) / 60 < 5) {
    co_return *cachedUsage_;
  }
  std::exception_ptr failure;
  try {
    const QString deviceId = deps_.deviceId();
    const QJsonObject params{{"p_device_id", deviceId}};
    const QJsonValue answer = co_await deps_.rpc(QStringLiteral("get_current_usage"), params);
    if (!answer.isObject()) throw AppException(QStringLiteral("get_current_usage did not answer an object"));
    const RateLimitInfo info = RateLimitInfo::fromRpc(answer.toObject());
    // Stored only after fromRpc has returned, so a bad answer leaves the older snapshot and its
    // time untouched.
    cachedUsage_ = info;
    lastFetchedAt_ = deps_.clock();
    updateRateLimitEnabledCache(info.rateLimitEnabled);
    co_return info;
  } catch (...) {
    failure = std::current_exception();
  }
  logWarning(lcAiAnalysis(), QStringLiteral("[AppConfigService] Failed to fetch usage: %1").arg(errorText(failure)));
  co_return cachedUsage_.value_or(RateLimitInfo{});
}

void AppConfigService::incrementLocalUsage(int count) {
  if (!cachedUsage_) return;
  RateLimitInfo& usage = *cachedUsage_;
  usage.dailyCount += count;
  usage.monthlyCount += count;
  // With a limit of 10 and 2 remaining, a count of 3 gives -1, which becomes 0. The inner max
  // keeps the upper bound from falling under 0, since std::clamp is undefined when its bounds are
  // reversed.
  usage.dailyRemaining = std::clamp(usage.dailyRemaining - count, 0, std::max(0, usage.dailyLimit));
  usage.monthlyRemaining = std::clamp(usage.monthlyRemaining - count, 0, std::max(0, usage.monthlyLimit));
}

QCoro::Task<AdBonusGrant> AppConfigService::grantAdBonus() {
  std::exception_ptr failure;
  try {
    const QString deviceId = deps_.deviceId();
    logLine(lcAiAnalysis(), QStringLiteral("[AppConfigService] Calling grant_ad_bonus for device: %1").arg(deviceId));
    const QJsonObject params{{"p_device_id", deviceId}};
    const QJsonValue answer = co_await deps_.rpc(QStringLiteral("grant_ad_bonus"), params);
    // Logged before the type check, so a rejected answer leaves a trace too; toObject turns a
    // non-object into an empty object, which is logged as {}.
    logLine(lcAiAnalysis(),
            QStringLiteral("[AppConfigService] grant_ad_bonus response: %1")
                .arg(QString::fromUtf8(QJsonDocument(answer.toObject()).toJson(QJsonDocument::Compact))));
    if (!answer.isObject()) throw AppException(QStringLiteral("grant_ad_bonus did not answer an object"));
    const QJsonObject json = answer.toObject();
    RateLimitInfo info = RateLimitInfo::countsFrom(json, 0, 0);
    info.adRewardConfig = AdRewardConfig::fromRpc(json);
    // The flag comes from what is already held, so a bonus leaves it unchanged.
    info.rateLimitEnabled = rateLimitEnabled_;
    const AdBonusGrant grant{json_read::intOr(json, "bonus_granted", 0),
                             json_read::boolean(json, QStringLiteral("success")).value_or(false), info};
    cachedUsage_ = info;
    // Restarts the 5 minutes, so an unforced fetch right after the bonus returns these counts
    // without a call.
    lastFetchedAt_ = deps_.clock();
    co_return grant;
  } catch (...) {
    failure = std::current_exception();
  }
  logWarning(lcAiAnalysis(), QStringLiteral("[AppConfigService] Failed to grant ad bonus: %1").arg(errorText(failure)));
  co_return AdBonusGrant{0, false, cachedUsage_.value_or(RateLimitInfo{})};
}

}  // namespace brumelo
