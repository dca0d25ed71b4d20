#pragma once
// The evening reminder: a daily wrap-up at the stored evening time (20:00 unless changed), in the
// language of the selected currency. Also the title of today's remaining budget.
#include <QCoroTask>
#include <QString>
#include <memory>

#include "core/currency/currency_config.h"

namespace brumelo {

class NotificationService;
class NotificationSettingsDataSource;

class ChallengeEncouragementService {
 public:
  ChallengeEncouragementService(std::shared_ptr<NotificationService> notifications,
                                std::shared_ptr<NotificationSettingsDataSource> settings, CurrencyConfig currency);

  // Schedules the reminder while the master switch and the evening switch are on, else cancels it.
  QCoro::Task<> scheduleDailyEncouragement();
  QCoro::Task<> cancelDailyEncouragement();

  // "오늘 남은 예산은 12,345원이에요", "今日の残り予算は0円です", "You exceeded today's budget by $3,000":
  // the amount without its sign, grouped by thousands, in the currency's language.
  static QString buildBudgetTitle(qint64 remaining, const CurrencyConfig& currency);

 private:
  std::shared_ptr<NotificationService> notifications_;
  std::shared_ptr<NotificationSettingsDataSource> settings_;
  CurrencyConfig currency_;
};

}  // namespace brumelo
