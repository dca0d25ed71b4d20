#pragma once
// The five alarm callbacks: what each does when a background alarm service runs it at its time.
// It logs that it ran, shows its notification, then asks for its next occurrence when its switch
// in the preference store is on; a failure of either step is logged and the other still runs.
// This desktop has no alarm service (NullAlarmService), so nothing registers or runs them.
#include <QCoroTask>
#include <QString>

#include "core/clock.h"
#include "core/currency/currency_config.h"
#include "core/platform/device_locale.h"

namespace brumelo {

class AlarmService;
class DatabaseHelper;
class NotificationPlatform;
class PreferenceStore;

namespace alarm_ids {
inline constexpr int kMorning = 101;
inline constexpr int kEvening = 102;
inline constexpr int kWeekly = 103;
inline constexpr int kMonthly = 104;
inline constexpr int kGifticonExpiry = 105;
}  // namespace alarm_ids

// The switches (bool) and the evening time (int) in the preference store.
inline constexpr auto kAlarmMorningEnabledKey = "alarm_morning_enabled";
inline constexpr auto kAlarmEveningEnabledKey = "alarm_evening_enabled";
inline constexpr auto kAlarmEveningHourKey = "alarm_evening_hour";
inline constexpr auto kAlarmEveningMinuteKey = "alarm_evening_minute";
inline constexpr auto kAlarmWeeklyEnabledKey = "alarm_weekly_enabled";
inline constexpr auto kAlarmMonthlyEnabledKey = "alarm_monthly_enabled";
inline constexpr auto kAlarmGifticonExpiryEnabledKey = "alarm_gifticon_expiry_enabled";

// What a callback reaches: the ledger, the preference store, the notifications and the alarms.
struct AlarmContext {
  DatabaseHelper* database = nullptr;
  PreferenceStore* preferences = nullptr;
  NotificationPlatform* notifications = nullptr;
  AlarmService* alarms = nullptr;
  Clock clock;
  DeviceLocale device;
};

QCoro::Task<> onMorningAlarm(AlarmContext context);
// Today's remaining budget in the currency's language; nothing is shown without a budget.
QCoro::Task<> onEveningAlarm(AlarmContext context);
QCoro::Task<> onWeeklyAlarm(AlarmContext context);
QCoro::Task<> onMonthlyAlarm(AlarmContext context);
// One notification for each active gifticon that expires in exactly 1 or 5 calendar days.
QCoro::Task<> onGifticonExpiryAlarm(AlarmContext context);

// The stored "selected_currency" ("JPY" yen, "USD" dollars, any other won); without one, the
// computer's language ("ja" yen, "en" dollars, any other won).
CurrencyConfig alarmCurrency(const PreferenceStore& preferences, const DeviceLocale& device);

}  // namespace brumelo
