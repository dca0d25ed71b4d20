#pragma once
// The notification preferences kept in row 1 of notification_settings.
#include "core/row.h"

namespace brumelo {

struct NotificationSettings {
  bool masterEnabled = true;
  bool budgetWarningEnabled = true;
  bool challengeEncouragementEnabled = true;
  bool weeklyReminderEnabled = true;
  bool monthlyReminderEnabled = true;
  bool gifticonExpiryEnabled = true;
  int challengeReminderHour = 20;
  int challengeReminderMinute = 0;
  int weeklyReminderHour = 10;
  int weeklyReminderMinute = 0;
  int monthlyReminderHour = 10;
  int monthlyReminderMinute = 0;
  bool showNoSpendChallenge = true;
  bool showScanFab = true;
  bool showPaymentImportFab = true;
  bool hasSeenAutoExpenseIntro = false;

  // The shared default value: every switch on, evening reminder 20:00, weekly and monthly 10:00.
  static const NotificationSettings& defaults();

  // The row: id 1 and the sixteen setting columns, flags as 1 or 0.
  Row toMap() const;

  bool operator==(const NotificationSettings&) const = default;
};

}  // namespace brumelo
