/*
 * Maps the notification preferences to and from their single database row. fromMap reads every
 * setting through storedInteger, which separates an absent value from a wrong one, and the small
 * helpers on top of it decide what absence means: off for some flags, on for others, the default
 * for a time. Because of that, reading an empty row does not give the same settings as defaults().
 * toMap writes the same column names that fromMap looks up, so the two have to be changed
 * together.
 */
#include "models/notification_settings.h"

#include "core/error.h"

namespace brumelo {
namespace {

// The column's integer, or nothing when it is missing or NULL.
std::optional<qint64> storedInteger(const Row& row, const char* column) {
  // Two cases of absence meet here, a column that is not in the row and one that holds NULL, so
  // callers need a single rule for both.
  const SqlValue* value = row.find(QString::fromLatin1(column));
  if (!value || value->isNull()) return std::nullopt;
  // A wrong type is not treated as absence: it throws, which makes the whole fromMap call fail
  // instead of quietly using a fallback.
  if (!value->isInteger()) {
    throw AppException(QStringLiteral("notification_settings.") + QString::fromLatin1(column) +
                       QStringLiteral(" must be an integer, not ") + value->toDisplayText());
  }
  return value->integer();
}

// On only when the column holds 1.
bool onWhenOne(const Row& row, const char* column) { return storedInteger(row, column) == 1; }

// Off only when the column holds 0.
bool offWhenZero(const Row& row, const char* column) { return storedInteger(row, column) != 0; }

// The fallback stands in for an absent value only. A stored integer, 0 included, is passed on as
// it is, with no check against the range of hours or minutes.
int timeOr(const Row& row, const char* column, int fallback) {
  return static_cast<int>(storedInteger(row, column).value_or(fallback));
}

QString settingsFlagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// Built once, on the first call, from the member initialisers in the struct. The reference stays
// valid while the program runs, and changing an initialiser there also changes the times fromMap
// falls back to.
const NotificationSettings& NotificationSettings::defaults() {
  static const NotificationSettings value;
  return value;
}

// The id is the constant 1, so whatever settings are saved, they address the same row.
Row NotificationSettings::toMap() const {
  return Row{{QStringLiteral("id"), 1},
             {QStringLiteral("master_enabled"), masterEnabled},
             {QStringLiteral("budget_warning_enabled"), budgetWarningEnabled},
             {QStringLiteral("challenge_encouragement_enabled"), challengeEncouragementEnabled},
             {QStringLiteral("weekly_reminder_enabled"), weeklyReminderEnabled},
             {QStringLiteral("monthly_reminder_enabled"), monthlyReminderEnabled},
             {QStringLiteral("gifticon_expiry_enabled"), gifticonExpiryEnabled},
             {QStringLiteral("challenge_reminder_hour"), challengeReminderHour},
             {QStringLiteral("challenge_reminder_minute"), challengeReminderMinute},
             {QStringLiteral("weekly_reminder_hour"), weeklyReminderHour},
             {QStringLiteral("weekly_reminder_minute"), weeklyReminderMinute},
             {QStringLiteral("monthly_reminder_hour"), monthlyReminderHour},
             {QStringLiteral("monthly_reminder_minute"), monthlyReminderMinute},
             {QStringLiteral("show_no_spend_challenge"), showNoSpendChallenge},
             {QStringLiteral("show_scan_fab"), showScanFab},
             {QStringLiteral("show_payment_import_fab"), showPaymentImportFab},
             {QStringLiteral("has_seen_auto_expense_intro"), hasSeenAutoExpenseIntro}};
}

NotificationSettings NotificationSettings::fromMap(const Row& row) {
  // Used for the six time values alone; the flags get their absent value from the helper chosen on
  // each line.
  const NotificationSettings& d = defaults();
  NotificationSettings s;
  // An absent column compares as an empty optional with 1, which is false. A row without
  // master_enabled therefore reads as off, although a freshly constructed object has it on.
  s.masterEnabled = onWhenOne(row, "master_enabled");
  s.budgetWarningEnabled = onWhenOne(row, "budget_warning_enabled");
  s.challengeEncouragementEnabled = onWhenOne(row, "challenge_encouragement_enabled");
  s.weeklyReminderEnabled = onWhenOne(row, "weekly_reminder_enabled");
  s.monthlyReminderEnabled = onWhenOne(row, "monthly_reminder_enabled");
  // The opposite rule: an empty optional differs from 0, so an absent column leaves this on, and
  // so does any integer but 0. Swapping the helper would turn the switch off for rows that lack
  // the column.
  s.gifticonExpiryEnabled = offWhenZero(row, "gifticon_expiry_enabled");
  // With no stored hour this gives 20. Hour and minute fall back separately, so a row with hour 8
  // and no minute reads as 08:00.
  s.challengeReminderHour = timeOr(row, "challenge_reminder_hour", d.challengeReminderHour);
  s.challengeReminderMinute = timeOr(row, "challenge_reminder_minute", d.challengeReminderMinute);
  s.weeklyReminderHour = timeOr(row, "weekly_reminder_hour", d.weeklyReminderHour);
  s.weeklyReminderMinute = timeOr(row, "weekly_reminder_minute", d.weeklyReminderMinute);
  s.monthlyReminderHour = timeOr(row, "monthly_reminder_hour", d.monthlyReminderHour);
  s.monthlyReminderMinute = timeOr(row, "monthly_reminder_minute", d.monthlyReminderMinute);
  s.showNoSpendChallenge = offWhenZero(row, "show_no_spend_challenge");
  s.showScanFab = offWhenZero(row, "show_scan_fab");
  s.showPaymentImportFab = offWhenZero(row, "show_payment_import_fab");
  // Absence reads as false here, which agrees with the field's initial value.
  s.hasSeenAutoExpenseIntro = onWhenOne(row, "has_seen_auto_expense_intro");
  return s;
}

// The gifticon switch, the reminder times, the display flags and the intro mark have no
// counterpart in the argument and are carried over unchanged. A switch given as false is still
// applied, since each test asks whether the optional is filled, not what it holds.
NotificationSettings NotificationSettings::copyWith(const NotificationSwitches& c) const {
  NotificationSettings copy = *this;
  if (c.masterEnabled) copy.masterEnabled = *c.masterEnabled;
  if (c.budgetWarningEnabled) copy.budgetWarningEnabled = *c.budgetWarningEnabled;
  if (c.challengeEncouragementEnabled) copy.challengeEncouragementEnabled = *c.challengeEncouragementEnabled;
  if (c.weeklyReminderEnabled) copy.weeklyReminderEnabled = *c.weeklyReminderEnabled;
  if (c.monthlyReminderEnabled) copy.monthlyReminderEnabled = *c.monthlyReminderEnabled;
  return copy;
}

// Two settings that differ only in a reminder time give the same text, so it cannot stand in for a
// comparison.
QString NotificationSettings::toString() const {
  return QStringLiteral("NotificationSettings(master: ") + settingsFlagText(masterEnabled) +
         QStringLiteral(", budget: ") + settingsFlagText(budgetWarningEnabled) + QStringLiteral(", challenge: ") +
         settingsFlagText(challengeEncouragementEnabled) + QStringLiteral(", weekly: ") +
         settingsFlagText(weeklyReminderEnabled) + QStringLiteral(", monthly: ") +
         settingsFlagText(monthlyReminderEnabled) + QStringLiteral(", showChallenge: ") +
         settingsFlagText(showNoSpendChallenge) + QStringLiteral(", showScanFab: ") + settingsFlagText(showScanFab) +
         QStringLiteral(", showPaymentImportFab: ") + settingsFlagText(showPaymentImportFab) +
         QStringLiteral(", hasSeenAutoExpenseIntro: ") + settingsFlagText(hasSeenAutoExpenseIntro) +
         QStringLiteral(", gifticonExpiry: ") + settingsFlagText(gifticonExpiryEnabled) + u')';
}

}  // namespace brumelo
