#pragma once
// How a finished month ended against its budget; stored by name.
#include <QString>

namespace brumelo {

enum class MonthlyBudgetStatus { achieved, overspent, saved, unknown };

QString monthlyBudgetStatusName(MonthlyBudgetStatus status);
// "MonthlyBudgetStatus." and the name.
QString monthlyBudgetStatusText(MonthlyBudgetStatus status);
// Any other text reads as unknown.
MonthlyBudgetStatus monthlyBudgetStatusFromString(const QString& name);

}  // namespace brumelo
