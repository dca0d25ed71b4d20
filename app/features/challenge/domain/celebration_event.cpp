/*
 * Renders an event as text and hashes it by visiting the alternative it holds. Each visit has one
 * handler per alternative and no catch-all, so an alternative added to the variant stops this from
 * compiling until both visits handle it.
 */
#include "features/challenge/domain/celebration_event.h"

#include <QHashFunctions>

#include "core/overloaded.h"

namespace brumelo {

QString CelebrationEvent::toString() const {
  return std::visit(overloaded{
                        [](const StreakEndedCelebration& e) {
                          return QStringLiteral("CelebrationEvent.streakEnded(endedStreak: %1)").arg(e.endedStreak);
                        },
                        [](const ConsecutiveOverBudgetEncouragement& e) {
                          return QStringLiteral("CelebrationEvent.consecutiveOverBudget(days: %1)").arg(e.days);
                        },
                        [](const NoSpendDayAchievedCelebration& e) {
                          return QStringLiteral("CelebrationEvent.noSpendDayAchieved(streak: %1)").arg(e.streak);
                        },
                    },
                    value_);
}

size_t qHash(const CelebrationEvent& event, size_t seed) {
  const qint64 number = std::visit(overloaded{
                                       [](const StreakEndedCelebration& e) { return e.endedStreak; },
                                       [](const ConsecutiveOverBudgetEncouragement& e) { return e.days; },
                                       [](const NoSpendDayAchievedCelebration& e) { return e.streak; },
                                   },
                                   event.value());
  // The index goes in beside the number because equality also compares the alternative: an ended
  // streak of 3 and 3 days over budget are different events and would otherwise feed the hash the
  // same input.
  return qHashMulti(seed, event.value().index(), number);
}

}  // namespace brumelo
