/*
 * Shows what each background alarm has to say, then asks for its next run. Each callback hands
 * runAlarm a log name, an alarm id, the key of its switch and a show step. runAlarm holds the
 * context by value in its own coroutine frame, so the steps can refer to it across their awaits.
 * The evening step builds on calculateRemainingBudget, the gifticon step queries the ledger
 * itself, and the others show a fixed title. The pointers in the context are used unchecked, so
 * those a callback needs must be set and stay valid until it finishes.
 */
#include "features/notification/domain/alarm_callbacks.h"

#include <QHashFunctions>

#include "core/currency/currency_settings.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/preference_store.h"
#include "core/time_text.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "features/notification/domain/alarm_budget.h"
#include "features/notification/domain/alarm_service.h"
#include "features/notification/domain/challenge_encouragement_service.h"
#include "features/notification/domain/notification_platform.h"
#include "features/notification/domain/reminder_language.h"
#include "l10n/texts.h"

namespace brumelo {
namespace {

void logAlarm(const QString& line) { logLine(lcAlarm(), QStringLiteral("[AlarmCallback] ") + line); }

// Call this only from within a catch block: the error text comes from the exception being handled
// at that moment.
void logAlarmFailure(const QString& name, const char* step) {
  logWarning(lcAlarm(), QStringLiteral("[AlarmCallback] ") + name + QString::fromLatin1(step) +
                            errorText(std::current_exception()));
}

// The title and body are taken by value, so the coroutine owns them while it waits; the context is
// a reference and must outlive the task.
QCoro::Task<> showNotification(const AlarmContext& context, int id, QString title, QString body = {}) {
  // Logged first, because the title is moved into the request on the next line.
  logAlarm(QStringLiteral("Showing notification: ") + title);
  NotificationRequest request{id, std::move(title), std::move(body), {}};
  NotificationPlatform* platform = context.notifications;
  co_await platform->show(std::move(request));
  logAlarm(QStringLiteral("Notification shown"));
}

QCoro::Task<> rescheduleAlarm(const AlarmContext& context, int id, const char* key) {
  // A switch that was never stored counts as off, since an empty answer is not true either.
  if (context.preferences->getBool(QString::fromLatin1(key)) != true) co_return;
  std::optional<QTime> time;
  switch (id) {
    case alarm_ids::kEvening: {
      // Hour and minute fall back separately: with nothing stored the time is 20:00, and with only
      // an hour of 21 stored it is 21:00.
      const qint64 hour = context.preferences->getInt(QString::fromLatin1(kAlarmEveningHourKey)).value_or(20);
      const qint64 minute = context.preferences->getInt(QString::fromLatin1(kAlarmEveningMinuteKey)).value_or(0);
      time = QTime(static_cast<int>(hour), static_cast<int>(minute));
      break;
    }
    // These alarms pass no time of day, leaving it to the service.
    case alarm_ids::kMorning:
    case alarm_ids::kWeekly:
    case alarm_ids::kMonthly:
    case alarm_ids::kGifticonExpiry:
      break;
    // An id that is not one of the five is not scheduled at all.
    default:
      co_return;
  }
  AlarmService* alarms = context.alarms;
  co_await alarms->scheduleNext(id, time);
}

// The steps every callback shares around its own notification step.
template <class ShowStep>
QCoro::Task<> runAlarm(AlarmContext context, QString name, int id, const char* key, ShowStep show) {
  logAlarm(name + QStringLiteral(" alarm triggered!"));
  try {
    // The await has to be inside the try, because an exception thrown in the step's coroutine
    // surfaces here.
    co_await show(context);
  } catch (...) {
    logAlarmFailure(name, " notification error: ");
  }
  // This try is separate because a shared one would let a failed notification also cost the alarm
  // its next occurrence.
  try {
    co_await rescheduleAlarm(context, id, key);
  } catch (...) {
    logAlarmFailure(name, " reschedule error: ");
  }
}

// The title is by value, so the coroutine has its own copy of the temporary that the callback's
// lambda builds.
QCoro::Task<> showFixedTitle(const AlarmContext& context, int id, Texts title) {
  QString text = title.in(deviceLanguageOrKorean(context.device));
  co_await showNotification(context, id, std::move(text));
}

QCoro::Task<> showEvening(const AlarmContext& context) {
  const std::optional<qint64> remaining = calculateRemainingBudget(*context.database, context.clock());
  if (!remaining) {
    logAlarm(QStringLiteral("Budget not set or DB error, skipping notification"));
    // This ends only the show step; runAlarm still asks for the next evening.
    co_return;
  }
  // The currency sets the title's language as well as its amount, whereas the other notifications
  // follow the device language.
  const CurrencyConfig currency = alarmCurrency(*context.preferences, context.device);
  QString title = ChallengeEncouragementService::buildBudgetTitle(*remaining, currency);
  co_await showNotification(context, alarm_ids::kEvening, std::move(title));
}

QCoro::Task<> showGifticons(const AlarmContext& context) {
  Database& db = context.database->database();
  const QDate today = context.clock().date();
  // All rows are fetched before the loop, so no query is still being read while a notification is
  // awaited.
  const std::vector<Row> rows = db.query(
      QStringLiteral(
          "SELECT id, product_name, brand, expiry_date FROM gifticons WHERE status = ? AND deleted_at IS NULL"),
      {QStringLiteral("active")});
  const AppLanguage language = deviceLanguageOrKorean(context.device);
  int shown = 0;
  for (const Row& row : rows) {
    const QString expiryText = row.value(QStringLiteral("expiry_date")).text().value_or(QString());
    const std::optional<QDateTime> expiry = parseTimeText(expiryText);
    if (!expiry || !expiry->isValid()) {
      // One unreadable date ends the whole step: notifications already shown stay, later rows are
      // not looked at, and runAlarm logs the error and still reschedules.
      throw AppException(QStringLiteral("Invalid gifticon expiry_date: ") + expiryText);
    }
    // Calendar dates, so that a change of daylight saving time between them counts no day less.
    const qint64 daysLeft = today.daysTo(expiry->date());
    // On 10 May, gifticons expiring on 11 or 15 May are shown and one expiring on 12 May is not.
    // Those already expired give a negative count and are passed over.
    if (daysLeft != 1 && daysLeft != 5) continue;
    QString name = row.value(QStringLiteral("product_name")).text().value_or(QString());
    // The brand stands in for a missing or empty product name.
    if (name.isEmpty()) name = row.value(QStringLiteral("brand")).text().value_or(QString());
    const QString days = QString::number(daysLeft);
    QString title = Texts{"기프티콘 만료 D-", "ギフティコン期限 D-", "Gifticon expires in D-"}.in(language) + days;
    QString body = Texts{name + QStringLiteral(" 기프티콘이 ") + days + QStringLiteral("일 후 만료돼요!"),
                         name + QStringLiteral("ギフティコンが") + days + QStringLiteral("日後に期限切れです！"),
                         name + QStringLiteral(" gifticon expires in ") + days + QStringLiteral(" days!")}
                       .in(language);
    const QString id = row.value(QStringLiteral("id")).text().value_or(QString());
    // The mask keeps the low 31 bits, so the id is never negative: a hash ending in 0x80000001
    // becomes 1.
    const int notificationId = static_cast<int>(qHash(id) & 0x7fffffff);
    co_await showNotification(context, notificationId, std::move(title), std::move(body));
    ++shown;
  }
  logAlarm(QStringLiteral("Gifticon expiry: ") + QString::number(shown) + QStringLiteral(" notifications shown"));
}

}  // namespace

CurrencyConfig alarmCurrency(const PreferenceStore& preferences, const DeviceLocale& device) {
  if (const auto code = preferences.getString(QString::fromLatin1(kSelectedCurrencyKey))) {
    return CurrencyConfig::fromCode(*code);
  }
  const QString language = device.languageCode();
  if (language == QStringLiteral("ja")) return JpyConfig();
  if (language == QStringLiteral("en")) return UsdConfig();
  return KrwConfig();
}

QCoro::Task<> onMorningAlarm(AlarmContext context) {
  // The context is moved on, so runAlarm's frame owns it from here and this function must not use
  // it again.
  co_await runAlarm(std::move(context), QStringLiteral("Morning"), alarm_ids::kMorning, kAlarmMorningEnabledKey,
                    [](const AlarmContext& c) {
                      return showFixedTitle(
                          c, alarm_ids::kMorning,
                          {"오늘의 예산을 확인해보세요", "今日の予算を確認しましょう", "Check your budget for today"});
                    });
}

QCoro::Task<> onEveningAlarm(AlarmContext context) {
  co_await runAlarm(std::move(context), QStringLiteral("Evening"), alarm_ids::kEvening, kAlarmEveningEnabledKey,
                    [](const AlarmContext& c) { return showEvening(c); });
}

// No weekday is checked here: the title appears whenever the callback runs, so the schedule alone
// makes it weekly.
QCoro::Task<> onWeeklyAlarm(AlarmContext context) {
  co_await runAlarm(std::move(context), QStringLiteral("Weekly"), alarm_ids::kWeekly, kAlarmWeeklyEnabledKey,
                    [](const AlarmContext& c) {
                      return showFixedTitle(
                          c, alarm_ids::kWeekly,
                          {"주간 리포트가 준비됐어요", "週間レポートが準備できました", "Your weekly report is ready"});
                    });
}

QCoro::Task<> onMonthlyAlarm(AlarmContext context) {
  co_await runAlarm(std::move(context), QStringLiteral("Monthly"), alarm_ids::kMonthly, kAlarmMonthlyEnabledKey,
                    [](const AlarmContext& c) {
                      return showFixedTitle(
                          c, alarm_ids::kMonthly,
                          {"이번 달 정산할 시간이에요", "今月の精算の時間です", "Time for your monthly settlement"});
                    });
}

// However many notifications the step shows, even none, runAlarm asks for the next occurrence
// once.
QCoro::Task<> onGifticonExpiryAlarm(AlarmContext context) {
  co_await runAlarm(std::move(context), QStringLiteral("Gifticon expiry"), alarm_ids::kGifticonExpiry,
                    kAlarmGifticonExpiryEnabledKey, [](const AlarmContext& c) { return showGifticons(c); });
}

}  // namespace brumelo
