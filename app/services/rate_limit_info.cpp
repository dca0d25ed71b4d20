/*
 * Turns usage answers in JSON into quota structs, with a default for each absent key. fromRpc
 * takes the counters from countsFrom, then adds the enabled flag and, if present, the ad settings.
 */
#include "services/rate_limit_info.h"

#include "core/json_read.h"

namespace brumelo {

AdRewardConfig AdRewardConfig::fromRpc(const QJsonObject& json) {
  return AdRewardConfig{json_read::boolean(json, QStringLiteral("ad_reward_enabled")).value_or(false),
                        json_read::integer(json, QStringLiteral("bonus_per_watch")).value_or(3)};
}

RateLimitInfo RateLimitInfo::countsFrom(const QJsonObject& json, int dailyRemaining, int monthlyRemaining) {
  RateLimitInfo info;
  info.dailyCount = json_read::intOr(json, "daily_count", 0);
  info.dailyLimit = json_read::intOr(json, "daily_limit", 2);
  info.dailyRemaining = json_read::intOr(json, "daily_remaining", dailyRemaining);
  info.monthlyCount = json_read::intOr(json, "monthly_count", 0);
  info.monthlyLimit = json_read::intOr(json, "monthly_limit", 30);
  info.monthlyRemaining = json_read::intOr(json, "monthly_remaining", monthlyRemaining);
  info.dailyAdBonus = json_read::intOr(json, "daily_ad_bonus", 0);
  info.monthlyAdBonus = json_read::intOr(json, "monthly_ad_bonus", 0);
  return info;
}

RateLimitInfo RateLimitInfo::fromRpc(const QJsonObject& json) {
  // An answer without the remaining counts is read as an unused quota: 2 for the day, 30 for the
  // month.
  RateLimitInfo info = countsFrom(json, 2, 30);
  // An absent flag counts as enabled here, although the struct's own default is false.
  info.rateLimitEnabled = json_read::boolean(json, QStringLiteral("rate_limit_enabled")).value_or(true);
  if (json.contains(QStringLiteral("ad_reward_enabled"))) info.adRewardConfig = AdRewardConfig::fromRpc(json);
  return info;
}

}  // namespace brumelo
