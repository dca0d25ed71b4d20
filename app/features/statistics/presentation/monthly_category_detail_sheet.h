#pragma once
// The sheet of one month of the yearly chart: the month and its total, then every category of the
// month, largest first, with its share; a row opens the expense search for that category in that
// month.
#include <QString>
#include <functional>

#include "core/currency/currency_formatter.h"
#include "features/statistics/domain/yearly_category_expense_entity.h"

class QWidget;

namespace brumelo {

class BottomSheet;

// Opens the sheet over `context`'s window; a row closes it and then calls `open` with the link.
BottomSheet* showMonthlyCategoryDetail(QWidget* context, const MonthlyExpenseData& month, int year,
                                       const CurrencyFormatter& formatter, std::function<void(const QString&)> open);

}  // namespace brumelo
