#pragma once
// What travels with a reminder: its kind and a few texts, written as JSON
// ({"type":"budgetWarning","data":{"source":"morning_reminder"}}).
#include <QString>
#include <utility>
#include <vector>

namespace brumelo {

enum class NotificationType { budgetWarning, challengeEncouragement, weeklyReminder, monthlyReminder };

// "budgetWarning", "challengeEncouragement", "weeklyReminder", "monthlyReminder".
QString notificationTypeName(NotificationType type);
// "NotificationType." and the name.
QString toString(NotificationType type);

struct NotificationPayload {
  NotificationType type = NotificationType::budgetWarning;
  // Keys in the order they were given.
  std::vector<std::pair<QString, QString>> data;

  // The JSON object with "type" then "data", compact.
  QString toText() const;
  bool operator==(const NotificationPayload&) const = default;
};

}  // namespace brumelo
