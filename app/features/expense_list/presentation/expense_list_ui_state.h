#pragma once
// The state of the week list model: the expenses of one week grouped by day, each day with its
// total, its budget-relevant spending and its daily allowance.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "models/category.h"
#include "models/expense.h"

namespace brumelo {

// The list's own sort and period choices; the model uses only `date` and `all`.
namespace expense_list {
enum class SortOption { date, amount, store };
enum class PeriodFilter { all, thisWeek, thisMonth, custom };
}  // namespace expense_list

struct WeeklyDayData {
  QDateTime date;  // local midnight
  bool operator==(const WeeklyDayData&) const = default;
};

struct ExpenseGroup {
  QDateTime date;                 // local midnight
  std::vector<Expense> expenses;  // newest first
  double totalAmount = 0;         // not excluded from the budget
  double budgetAmount = 0;        // neither fixed nor excluded
  qint64 dailyBudget = 0;
  bool operator==(const ExpenseGroup&) const = default;
  QString toString() const;
};

namespace expense_list_state {

struct Loading {
  bool operator==(const Loading&) const = default;
};

struct Loaded {
  std::vector<ExpenseGroup> expenseGroups;
  bool isLoadingMore = false;
  bool hasMoreData = false;
  std::optional<QString> errorMessage;
  expense_list::SortOption sortOption = expense_list::SortOption::date;
  bool isAscending = false;
  QStringList selectedCategoryIds;
  expense_list::PeriodFilter periodFilter = expense_list::PeriodFilter::all;
  std::optional<QDateTime> customStartDate;
  std::optional<QDateTime> customEndDate;
  std::vector<Category> availableCategories;
  QDateTime selectedWeek;
  std::optional<QDateTime> selectedDate;
  std::map<QDateTime, WeeklyDayData> weeklyDayData;
  bool operator==(const Loaded&) const = default;
};

struct Empty {
  bool hasActiveFilters = false;
  expense_list::SortOption sortOption = expense_list::SortOption::date;
  bool isAscending = false;
  QStringList selectedCategoryIds;
  expense_list::PeriodFilter periodFilter = expense_list::PeriodFilter::all;
  std::optional<QDateTime> customStartDate;
  std::optional<QDateTime> customEndDate;
  std::vector<Category> availableCategories;
  std::map<QDateTime, WeeklyDayData> weeklyDayData;
  bool operator==(const Empty&) const = default;
};

struct Error {
  QString message;
  bool operator==(const Error&) const = default;
};

}  // namespace expense_list_state

using ExpenseListUiState = std::variant<expense_list_state::Loading, expense_list_state::Loaded,
                                        expense_list_state::Empty, expense_list_state::Error>;

// "ExpenseListUiState.loading()", "ExpenseListUiState.error(message: …)", …
QString expenseListUiStateText(const ExpenseListUiState& state);

struct LoadExpenses {};
struct RefreshExpenses {};
using ExpenseListIntent = std::variant<LoadExpenses, RefreshExpenses>;

}  // namespace brumelo
