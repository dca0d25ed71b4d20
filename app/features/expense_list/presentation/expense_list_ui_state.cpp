/*
 * Writes the week list's state as one line of text, with the alternative's name followed by its
 * fields. The visitor at the end picks the alternative, and the small helpers above it turn each
 * kind of field into text, so the fields that Loaded and Empty share come out alike. Groups and
 * categories supply their own text.
 */
#include "features/expense_list/presentation/expense_list_ui_state.h"

#include "core/overloaded.h"
#include "core/record_value.h"

namespace brumelo {
namespace {

// These three each fix one argument type for record::text, so the long expressions below can call
// them by name.
const auto timeText = [](const QDateTime& time) { return record::text(time); };
const auto optionalText = [](const std::optional<QDateTime>& time) { return record::text(time); };
const auto boolText = [](bool value) { return record::text(value); };

QString listText(const QStringList& items) {
  // The items are text already, so the lambda returns them unchanged and only the list form is
  // added.
  return record::listText(items, [](const QString& item) { return item; });
}

QString categoriesText(const std::vector<Category>& categories) {
  return record::listText(categories, [](const Category& category) { return category.toString(); });
}

QString daysText(const std::map<QDateTime, WeeklyDayData>& days) {
  QStringList items;
  // A std::map runs in key order, so the days come out from earliest to latest however they were
  // inserted. An empty map gives a bare pair of braces.
  for (const auto& [day, data] : days) {
    items << timeText(day) + QStringLiteral(": WeeklyDayData(date: ") + timeText(data.date) + QLatin1Char(')');
  }
  return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString sortText(expense_list::SortOption option) {
  // Indexed by the enumerator's value, so the order must match SortOption: amount is 1 and gives
  // "SortOption.amount". An enumerator added there needs its name here, or the index runs past the
  // array.
  static const char* const names[] = {"date", "amount", "store"};
  return QStringLiteral("SortOption.") + QLatin1String(names[static_cast<int>(option)]);
}

QString periodText(expense_list::PeriodFilter filter) {
  // Bound to the order of PeriodFilter in the same way, with custom as 3.
  static const char* const names[] = {"all", "thisWeek", "thisMonth", "custom"};
  return QStringLiteral("PeriodFilter.") + QLatin1String(names[static_cast<int>(filter)]);
}

}  // namespace

// Prints the expenses in the order held; the Loaded text calls this for each of its groups.
QString ExpenseGroup::toString() const {
  return QStringLiteral("ExpenseGroup(date: ") + timeText(date) + QStringLiteral(", expenses: ") +
         record::listText(expenses, expenseRecordText) + QStringLiteral(", totalAmount: ") +
         QString::number(totalAmount) + QStringLiteral(", budgetAmount: ") + QString::number(budgetAmount) +
         QStringLiteral(", dailyBudget: ") + QString::number(dailyBudget) + QLatin1Char(')');
}

QString expenseListUiStateText(const ExpenseListUiState& state) {
  namespace s = expense_list_state;
  // std::visit needs one return type from all the lambdas, here QString. Defining
  // QT_USE_STRINGBUILDER would give the sums differing builder types, and this would no longer
  // compile.
  return std::visit(
      overloaded{
          [](const s::Loading&) { return QStringLiteral("ExpenseListUiState.loading()"); },
          [](const s::Error& e) { return QStringLiteral("ExpenseListUiState.error(message: ") + e.message + ')'; },
          [](const s::Loaded& l) {
            // Follows the declaration order of Loaded. An absent error message prints as null,
            // which looks the same as a message reading "null".
            return QStringLiteral("ExpenseListUiState.loaded(expenseGroups: ") +
                   record::listText(l.expenseGroups, [](const ExpenseGroup& group) { return group.toString(); }) +
                   QStringLiteral(", isLoadingMore: ") + boolText(l.isLoadingMore) + QStringLiteral(", hasMoreData: ") +
                   boolText(l.hasMoreData) + QStringLiteral(", errorMessage: ") +
                   l.errorMessage.value_or(QStringLiteral("null")) + QStringLiteral(", sortOption: ") +
                   sortText(l.sortOption) + QStringLiteral(", isAscending: ") + boolText(l.isAscending) +
                   QStringLiteral(", selectedCategoryIds: ") + listText(l.selectedCategoryIds) +
                   QStringLiteral(", periodFilter: ") + periodText(l.periodFilter) +
                   QStringLiteral(", customStartDate: ") + optionalText(l.customStartDate) +
                   QStringLiteral(", customEndDate: ") + optionalText(l.customEndDate) +
                   QStringLiteral(", availableCategories: ") + categoriesText(l.availableCategories) +
                   QStringLiteral(", selectedWeek: ") + timeText(l.selectedWeek) + QStringLiteral(", selectedDate: ") +
                   optionalText(l.selectedDate) + QStringLiteral(", weeklyDayData: ") + daysText(l.weeklyDayData) +
                   QLatin1Char(')');
          },
          [](const s::Empty& e) {
            // Empty holds no selected week or date, so its text goes from the categories straight
            // to the day data. A default-built one shows SortOption.date and PeriodFilter.all.
            return QStringLiteral("ExpenseListUiState.empty(hasActiveFilters: ") + boolText(e.hasActiveFilters) +
                   QStringLiteral(", sortOption: ") + sortText(e.sortOption) + QStringLiteral(", isAscending: ") +
                   boolText(e.isAscending) + QStringLiteral(", selectedCategoryIds: ") +
                   listText(e.selectedCategoryIds) + QStringLiteral(", periodFilter: ") + periodText(e.periodFilter) +
                   QStringLiteral(", customStartDate: ") + optionalText(e.customStartDate) +
                   QStringLiteral(", customEndDate: ") + optionalText(e.customEndDate) +
                   QStringLiteral(", availableCategories: ") + categoriesText(e.availableCategories) +
                   QStringLiteral(", weeklyDayData: ") + daysText(e.weeklyDayData) + QLatin1Char(')');
          },
      },
      state);
}

}  // namespace brumelo
