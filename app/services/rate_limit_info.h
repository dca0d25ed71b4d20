#pragma once
// The AI analysis quota as the backend last reported it, and the readers of the two usage RPCs'
// answers. A key present with the wrong JSON type throws AppException.
#include <QJsonObject>
#include <optional>

namespace brumelo {

struct AdRewardConfig {
  bool adRewardEnabled = false;
  int bonusPerWatch = 3;

  static AdRewardConfig fromRpc(const QJsonObject& json);
  bool operator==(const AdRewardConfig&) const = default;
};

struct RateLimitInfo {
  int dailyCount = 0;
  int dailyLimit = 2;
  int dailyRemaining = 2;
  int monthlyCount = 0;
  int monthlyLimit = 30;
  int monthlyRemaining = 30;
  int dailyAdBonus = 0;
  int monthlyAdBonus = 0;
  std::optional<AdRewardConfig> adRewardConfig;
  bool rateLimitEnabled = false;

  // The `get_current_usage` answer; ad settings only when "ad_reward_enabled" is a key at all.
  static RateLimitInfo fromRpc(const QJsonObject& json);
  // The eight counters of an answer, the remaining counts defaulting to the given values.
  static RateLimitInfo countsFrom(const QJsonObject& json, int dailyRemaining, int monthlyRemaining);
  bool operator==(const RateLimitInfo&) const = default;
};

struct AdBonusGrant {
  int bonusGranted = 0;
  bool success = false;
  RateLimitInfo updatedInfo;
};

}  // namespace brumelo
