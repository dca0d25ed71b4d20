/*
 * Keeps the daily evening reminder in step with the stored settings, and words the budget title
 * that the evening alarm shows. Scheduling and cancelling go through the notification service
 * under one shared id, so a cancel reaches what an earlier schedule set. Both the reminder and the
 * title take their language from a currency: the reminder from the one given at construction, the
 * title from its argument, which is why the title needs no service object.
 */
#include "features/notification/domain/challenge_encouragement_service.h"

#include <QLocale>
#include <QTime>

#include "core/log.h"
#include "core/log_categories.h"
#include "features/notification/data/notification_settings_data_source.h"
#include "features/notification/domain/notification_service.h"
#include "features/notification/domain/reminder_ids.h"
#include "features/notification/domain/reminder_language.h"
#include "l10n/texts.h"

namespace brumelo {

ChallengeEncouragementService::ChallengeEncouragementService(std::shared_ptr<NotificationService> notifications,
                                                             std::shared_ptr<NotificationSettingsDataSource> settings,
                                                             CurrencyConfig currency)
    : notifications_(std::move(notifications)), settings_(std::move(settings)), currency_(std::move(currency)) {}

QCoro::Task<> ChallengeEncouragementService::scheduleDailyEncouragement() {
  // The settings are read on each call, so a changed switch or time takes effect only when this is
  // called again.
  const NotificationSettings settings = settings_->getSettings();
  // The raw pointer holds no share in the service, which must be kept alive until the await is
  // over.
  NotificationService* service = notifications_.get();
  // Either switch being off cancels rather than just returning, so that a reminder scheduled
  // earlier does not keep firing.
  if (!settings.masterEnabled || !settings.challengeEncouragementEnabled) {
    co_await cancelDailyEncouragement();
    co_return;
  }
  const AppLanguage language = currencyLanguage(currency_);
  QString title =
      Texts{"오늘 하루를 정리해보세요", "今日一日を振り返りましょう", "Time to wrap up your day"}.in(language);
  QString body =
      Texts{"오늘 쓴 돈을 기록하고 남은 예산을 확인하세요", "今日の支出を記録して、残りの予算を確認しましょう",
            "Record today's spending and check what is left of your budget"}
          .in(language);
  const QTime time(settings.challengeReminderHour, settings.challengeReminderMinute);
  logLine(lcNotification(), QStringLiteral("[ChallengeEncouragement] Scheduling daily reminder at ") +
                                time.toString(QStringLiteral("HH:mm")));
  NotificationPayload payload{NotificationType::challengeEncouragement,
                              {{QStringLiteral("source"), QStringLiteral("daily_evening")}}};
  co_await service->scheduleDailyNotification(reminder_ids::kEvening, std::move(title), std::move(body), time,
                                              std::move(payload));
}

QCoro::Task<> ChallengeEncouragementService::cancelDailyEncouragement() {
  NotificationService* service = notifications_.get();
  co_await service->cancelNotification(reminder_ids::kEvening);
}

// The sign is told in words and the amount is written without it: -7 in dollars gives "You
// exceeded today's budget by $7".
QString ChallengeEncouragementService::buildBudgetTitle(qint64 remaining, const CurrencyConfig& currency) {
  // The magnitude as unsigned, so that the lowest 64-bit value has one too.
  const quint64 magnitude =
      remaining < 0 ? quint64(0) - static_cast<quint64>(remaining) : static_cast<quint64>(remaining);
  const QString number = magnitude == 0 ? QStringLiteral("0") : QLocale(currency.locale()).toString(magnitude);
  QString amount;
  // The dollar sign goes before the number, the yen and won signs after it. There is no default,
  // so a new currency kind needs its own case or the amount stays empty.
  switch (currency.kind()) {
    case CurrencyKind::usd:
      amount = QStringLiteral("$") + number;
      break;
    case CurrencyKind::jpy:
      amount = number + QStringLiteral("円");
      break;
    case CurrencyKind::krw:
      amount = number + QStringLiteral("원");
      break;
  }
  const AppLanguage language = currencyLanguage(currency);
  // Zero is not an excess: it falls through to the remaining-budget wording with an amount of 0.
  if (remaining < 0) {
    return Texts{QStringLiteral("오늘 예산을 ") + amount + QStringLiteral(" 초과했어요"),
                 QStringLiteral("今日の予算を") + amount + QStringLiteral("超過しました"),
                 QStringLiteral("You exceeded today's budget by ") + amount}
        .in(language);
  }
  return Texts{QStringLiteral("오늘 남은 예산은 ") + amount + QStringLiteral("이에요"),
               QStringLiteral("今日の残り予算は") + amount + QStringLiteral("です"),
               QStringLiteral("Today's remaining budget: ") + amount}
      .in(language);
}

}  // namespace brumelo
