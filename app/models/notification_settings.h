#pragma once
// The notification preferences kept in row 1 of notification_settings.
#include <QString>
#include <optional>

#include "core/row.h"

namespace brumelo {

// The five switches a copy may replace; a field left out keeps its value.
struct NotificationSwitches {
  std::optional<bool> masterEnabled{};
  std::optional<bool> budgetWarningEnabled{};
  std::optional<bool> challengeEncouragementEnabled{};
  std::optional<bool> weeklyReminderEnabled{};
  std::optional<bool> monthlyReminderEnabled{};
};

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
  // Reads a row: the five reminder switches and hasSeenAutoExpenseIntro are on only when their
  // column holds 1; the gifticon switch and the three display flags are off only when it holds 0;
  // a missing or NULL time reads its default. "id" is ignored. Throws AppException naming the
  // column when a value is neither an integer nor NULL.
  static NotificationSettings fromMap(const Row& row);
  NotificationSettings copyWith(const NotificationSwitches& changes) const;
  // "NotificationSettings(master: true, budget: true, …, gifticonExpiry: true)", times left out.
  QString toString() const;

  bool operator==(const NotificationSettings&) const = default;
};

}  // namespace brumelo
