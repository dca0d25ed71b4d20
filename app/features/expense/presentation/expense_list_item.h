#pragma once
// One expense as a full-width list row, painted (no widget per row): the category's icon tile,
// the store with the category and the memo under it, the amount at the right with its badges.
// An expense excluded from the budget is drawn greyed. Views that list expenses (the search
// results) paint their rows with it from their delegate.
#include <QRect>
#include <QString>

#include "models/expense.h"
#include "theme/brightness.h"

class QPainter;

namespace brumelo {

class AppLocalizations;
class CategoryService;

class ExpenseListItem {
 public:
  static constexpr int kHeight = 72;

  // `currencySuffix` follows the amount directly ("원", "円" or "$").
  static void paint(QPainter& painter, const QRect& rect, const Expense& expense, const QString& currencySuffix,
                    const CategoryService& categories, const AppLocalizations& localizations, Brightness brightness);

  // The amount cut toward zero, grouped, with the suffix: 1234.5 and "$" give "1,234$".
  static QString formatAmount(double amount, const QString& currencySuffix);
  // 1234567 gives "1,234,567"; a minus sign stays in front.
  static QString formatNumber(qint64 value);
  // The category name, then " · " and the memo when there is one worth showing (the automatic
  // memo of fixed expenses in the active language is not).
  static QString detailLine(const Expense& expense, const QString& categoryName, const AppLocalizations& localizations);
};

}  // namespace brumelo
