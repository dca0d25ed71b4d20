/*
 * Wraps a closed choice of three small structs, each carrying one count, in a value type that can
 * be built, compared and hashed. Callers build an event through the named factories and take it
 * apart with as() or by visiting value().
 */
#pragma once
// The one celebration or encouragement due on the dashboard today.
#include <QString>
#include <cstddef>
#include <variant>

namespace brumelo {

struct StreakEndedCelebration {
  qint64 endedStreak = 0;
  bool operator==(const StreakEndedCelebration&) const = default;
};

struct ConsecutiveOverBudgetEncouragement {
  qint64 days = 0;
  bool operator==(const ConsecutiveOverBudgetEncouragement&) const = default;
};

struct NoSpendDayAchievedCelebration {
  qint64 streak = 0;
  bool operator==(const NoSpendDayAchievedCelebration&) const = default;
};

class CelebrationEvent {
 public:
  using Variant =
      std::variant<StreakEndedCelebration, ConsecutiveOverBudgetEncouragement, NoSpendDayAchievedCelebration>;

  // A ready Variant converts without a cast. A bare alternative does not in a return or an
  // argument, since that would take two user-defined conversions; the factories construct
  // explicitly.
  CelebrationEvent(Variant value) : value_(value) {}  // NOLINT: implicit by design
  static CelebrationEvent streakEnded(qint64 endedStreak) {
    return CelebrationEvent(StreakEndedCelebration{endedStreak});
  }
  static CelebrationEvent consecutiveOverBudget(qint64 days) {
    return CelebrationEvent(ConsecutiveOverBudgetEncouragement{days});
  }
  static CelebrationEvent noSpendDayAchieved(qint64 streak) {
    return CelebrationEvent(NoSpendDayAchievedCelebration{streak});
  }

  const Variant& value() const { return value_; }
  // Null when another alternative is held. Otherwise it points into this event and must not
  // outlive it.
  template <class T>
  const T* as() const {
    return std::get_if<T>(&value_);
  }

  // "CelebrationEvent.streakEnded(endedStreak: 5)", …
  QString toString() const;
  bool operator==(const CelebrationEvent&) const = default;

 private:
  Variant value_;
};

size_t qHash(const CelebrationEvent& value, size_t seed = 0);

}  // namespace brumelo
