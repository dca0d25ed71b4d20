#pragma once
// The notification ids of the reminders, used alike to schedule and to cancel them. The month-end
// review keeps 4001; every other id differs from it and from the others.
#include <array>

#include "features/notification/domain/notification_payload.h"

namespace brumelo::reminder_ids {

inline constexpr int kMorning = 1000;
inline constexpr int kEvening = 2000;
inline constexpr int kWeekly = 3000;
inline constexpr int kMonthEnd = 4001;

// The two notifications of each kind besides its reminder (the budget warnings of the day, for
// instance), which a cancel by kind clears.
constexpr std::array<int, 2> ofType(NotificationType type) {
  switch (type) {
    case NotificationType::budgetWarning:
      return {1001, 1002};
    case NotificationType::challengeEncouragement:
      return {2001, 2002};
    case NotificationType::weeklyReminder:
      return {3001, 3002};
    case NotificationType::monthlyReminder:
      return {4101, 4102};
  }
  return {0, 0};
}

}  // namespace brumelo::reminder_ids
