/*
 * Builds the daily budget reminder and hands it to the notification service. Each call to schedule
 * reads the stored settings afresh, so it has to be called again after a switch has changed.
 * Scheduling and cancelling use the same id, so both address the same notification.
 */
#include "features/notification/domain/morning_reminder_service.h"

#include <QTime>

#include "core/log.h"
#include "core/log_categories.h"
#include "features/notification/data/notification_settings_data_source.h"
#include "features/notification/domain/notification_service.h"
#include "features/notification/domain/reminder_ids.h"
#include "features/notification/domain/reminder_language.h"
#include "l10n/texts.h"

namespace brumelo {

MorningReminderService::MorningReminderService(std::shared_ptr<NotificationService> notifications,
                                               std::shared_ptr<NotificationSettingsDataSource> settings,
                                               DeviceLocale device)
    : notifications_(std::move(notifications)), settings_(std::move(settings)), device_(std::move(device)) {}

QCoro::Task<> MorningReminderService::scheduleMorningReminder() {
  const NotificationSettings settings = settings_->getSettings();
  NotificationService* service = notifications_.get();
  // Either switch being off leads to a cancel and not to a plain return, because a reminder from
  // an earlier call may still be scheduled. On the desktop platform that cancel fails as well, and
  // its error reaches the caller.
  if (!settings.masterEnabled || !settings.budgetWarningEnabled) {
    co_await cancelMorningReminder();
    co_return;
  }
  const AppLanguage language = deviceLanguageOrKorean(device_);
  QString title =
      Texts{"오늘의 예산을 확인해보세요", "今日の予算を確認しましょう", "Check your budget for today"}.in(language);
  QString body = Texts{"어제 지출을 돌아보고 오늘 쓸 수 있는 금액을 확인하세요",
                       "昨日の支出を振り返って、今日使える金額を確認しましょう",
                       "Review yesterday's spending and see what you can spend today"}
                     .in(language);
  // The hour is spelled out in this text, so a change of kHour has to be made here too.
  logLine(lcNotification(), QStringLiteral("[MorningReminder] Scheduling daily reminder at 09:00"));
  NotificationPayload payload{NotificationType::budgetWarning,
                              {{QStringLiteral("source"), QStringLiteral("morning_reminder")}}};
  co_await service->scheduleDailyNotification(reminder_ids::kMorning, std::move(title), std::move(body),
                                              QTime(kHour, 0), std::move(payload));
}

QCoro::Task<> MorningReminderService::cancelMorningReminder() {
  NotificationService* service = notifications_.get();
  co_await service->cancelNotification(reminder_ids::kMorning);
}

}  // namespace brumelo
