#pragma once
// One day's expenses in a bottom sheet: the date, how many and their budget-counted total, and a
// row per expense (category mark, store, category and time, amount); a day without expenses says
// it was a no-spend day.
#include <QDateTime>
#include <functional>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "models/expense.h"

class QWidget;

namespace brumelo {

class BottomSheet;

// A category's name and icon name by its id.
struct CategoryLookup {
  std::function<QString(const QString& id)> name;
  std::function<QString(const QString& id)> icon;
};

// Opens the day's sheet over `context`'s window. The sheet's close button closes it and then calls
// `onClose`; a click outside or Esc closes it without. The sheet's `closed` follows every way.
BottomSheet* showDailyExpenseBottomSheet(QWidget* context, const QDateTime& date, const std::vector<Expense>& expenses,
                                         const CurrencyFormatter& formatter, const CategoryLookup& categories,
                                         std::function<void()> onClose);

}  // namespace brumelo
