#pragma once
// What a figure that is measured against the monthly budget says while no budget is set (a
// budget below 1 counts as none), and the way to set one.
#include "l10n/texts.h"

namespace brumelo {

// The sentence in place of a verdict or a warning.
inline const Texts kNoBudgetSetText{QStringLiteral("예산이 설정되지 않았습니다"),
                                    QStringLiteral("予算が設定されていません"), QStringLiteral("No budget set")};
// The short form for a figure's value in a tile.
inline const Texts kNoBudgetShortText{QStringLiteral("예산 미설정"), QStringLiteral("予算未設定"),
                                      QStringLiteral("No budget")};
// The action that opens the budget settings.
inline const Texts kSetBudgetText{QStringLiteral("예산 설정"), QStringLiteral("予算設定"),
                                  QStringLiteral("Set budget")};
// Where the monthly budget is set.
inline const QString kBudgetSettingsLocation = QStringLiteral("/settings/budget");

}  // namespace brumelo
