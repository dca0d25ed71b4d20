#pragma once
// The state of the expense entry form: loading, the form with its context, a finished save, or an
// error.
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "features/expense_entry/presentation/fixed_expense_change_info.h"
#include "models/category.h"
#include "models/expense.h"
#include "models/purchase_item.h"

namespace brumelo {

class ExpenseEntryUiState {
 public:
  struct Loading {
    bool operator==(const Loading&) const = default;
  };

  // The arguments of Ready::copyWith: a field left out is kept; for an optional field an inner
  // nullopt clears it.
  struct ReadyChanges {
    std::optional<qint64> amount{};
    std::optional<QString> store{};
    std::optional<QString> categoryId{};
    std::optional<QDateTime> date{};
    std::optional<QString> memo{};
    std::optional<std::vector<Category>> categories{};
    std::optional<std::vector<PurchaseItem>> items{};
    std::optional<bool> isSaving{};
    std::optional<std::optional<QString>> errorMessage{};
    std::optional<std::optional<qint64>> editingExpenseId{};
    std::optional<std::optional<Expense>> originalExpense{};
    std::optional<bool> registerAsFixedExpense{};
    std::optional<std::optional<QDateTime>> savedDateBeforeFixedExpense{};
    std::optional<std::optional<int>> installmentMonths{};
    std::optional<std::optional<QString>> installmentGroupId{};
    std::optional<std::optional<int>> installmentCurrent{};
    std::optional<bool> isEarlyPayoff{};
    std::optional<bool> isFixedExpense{};
    std::optional<std::optional<QString>> fixedExpenseId{};
    std::optional<bool> originalIsFixedExpense{};
    std::optional<bool> showUnlinkFixedExpenseWarning{};
    std::optional<bool> showInstallmentScopeDialog{};
    std::optional<std::optional<ExpenseInputSource>> inputSource{};
    std::optional<std::optional<QString>> aiSuggestedCategoryId{};
    std::optional<bool> isExcludedFromBudget{};
    std::optional<bool> showBudgetExclusionDialog{};
    std::optional<bool> pendingBudgetExclusionValue{};
  };

  struct Ready {
    qint64 amount = 0;  // whole currency units
    QString store;
    QString categoryId;  // empty while none is chosen
    QDateTime date;
    QString memo;
    std::vector<Category> categories;
    std::vector<PurchaseItem> items;
    bool isSaving = false;
    std::optional<QString> errorMessage;
    std::optional<qint64> editingExpenseId;  // absent for a new entry
    std::optional<Expense> originalExpense;  // the stored expense as loaded
    bool registerAsFixedExpense = false;
    // Given back to `date` when the fixed-expense switch is turned off again.
    std::optional<QDateTime> savedDateBeforeFixedExpense;
    std::optional<int> installmentMonths;  // absent for a single payment
    std::optional<QString> installmentGroupId;
    std::optional<int> installmentCurrent;  // 1-based
    bool isEarlyPayoff = false;
    bool isFixedExpense = false;
    std::optional<QString> fixedExpenseId;
    bool originalIsFixedExpense = false;
    bool showUnlinkFixedExpenseWarning = false;
    bool showInstallmentScopeDialog = false;
    std::optional<ExpenseInputSource> inputSource;
    std::optional<QString> aiSuggestedCategoryId;
    bool isExcludedFromBudget = false;
    bool showBudgetExclusionDialog = false;
    bool pendingBudgetExclusionValue = false;  // waits for the user's confirmation

    bool canSave() const { return amount > 0 && !categoryId.isEmpty(); }
    // The first category with the chosen id, or null; points into `categories`.
    const Category* selectedCategory() const;

    Ready copyWith(const ReadyChanges& changes) const;
    bool operator==(const Ready&) const = default;
  };

  struct Saved {
    qint64 savedExpenseId = 0;  // the first row of a new installment series
    QDateTime savedDate;        // the expense's date as entered
    std::optional<FixedExpenseChangeInfo> fixedExpenseChange;
    // The expense is stored, but what should have come with it did not happen (the fixed expense
    // could not be registered, or the other installments could not be changed): the failure's
    // message, for the screen to show as one. Absent when everything went through.
    std::optional<QString> failureMessage{};
    bool operator==(const Saved&) const = default;
  };

  struct Error {
    QString message;
    bool operator==(const Error&) const = default;
  };

  ExpenseEntryUiState(Loading value) : value_(value) {}           // NOLINT: implicit by design
  ExpenseEntryUiState(Ready value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  ExpenseEntryUiState(Saved value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  ExpenseEntryUiState(Error value) : value_(std::move(value)) {}  // NOLINT: implicit by design

  static ExpenseEntryUiState loading() { return Loading{}; }
  static ExpenseEntryUiState error(QString message) { return Error{std::move(message)}; }

  template <class T>
  const T* as() const {
    return std::get_if<T>(&value_);
  }
  const std::variant<Loading, Ready, Saved, Error>& value() const { return value_; }

  // "ExpenseEntryUiState.loading()", "ExpenseEntryUiState.error(message: …)", absent values as "null".
  QString toString() const;
  bool operator==(const ExpenseEntryUiState&) const = default;

 private:
  std::variant<Loading, Ready, Saved, Error> value_;
};

size_t qHash(const ExpenseEntryUiState& state, size_t seed = 0);

}  // namespace brumelo
