#pragma once
// The line under today's figures, by how comfortable the rest of the month looks. Korean only,
// whatever the interface language.
#include <QString>

namespace brumelo {

struct DailyBudgetEntity;

class EncouragementMessages {
 public:
  static QString getMessage(const DailyBudgetEntity& budget);
};

}  // namespace brumelo
