#include "models/notification_settings.h"

namespace brumelo {

const NotificationSettings& NotificationSettings::defaults() {
  static const NotificationSettings value;
  return value;
}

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

}  // namespace brumelo
