/*
 * Picks one fixed sentence by the budget's real-time level; danger breaks out to the final return,
 * which also answers a value outside the four listed levels.
 */
#include "features/budget/domain/encouragement_messages.h"

#include "features/budget/domain/daily_budget_entity.h"

namespace brumelo {

QString EncouragementMessages::getMessage(const DailyBudgetEntity& budget) {
  switch (budget.realTimeBudgetLevel()) {
    case BudgetLevel::comfortable:
      return QStringLiteral("아주 여유로워요!");
    case BudgetLevel::moderate:
      return QStringLiteral("잘하고 있어요!");
    case BudgetLevel::caution:
      return QStringLiteral("조금 아껴 쓰세요");
    case BudgetLevel::danger:
      break;
  }
  return QStringLiteral("예산 초과 위험! 절약하세요");
}

}  // namespace brumelo
