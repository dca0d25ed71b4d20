#pragma once
// The state of the budget settings screen: loading, the budget with its category budgets, fixed
// expenses and installments, saving, saved, or an error.
#include <QString>
#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

#include "features/budget/domain/category_budget_entity.h"
#include "models/expense.h"
#include "models/fixed_expense.h"

namespace brumelo {

class BudgetSettingsUiState {
 public:
  struct Loading {
    bool operator==(const Loading&) const = default;
  };
  struct Loaded {
    qint64 income = 0;
    qint64 monthlyBudget = 0;
    double percentage = 0;  // the monthly budget as a fraction of income
    std::vector<CategoryBudgetEntity> categoryBudgets;
    bool isCategoryBudgetsLoading = false;
    // The category budgets could not be read: the sentence shown in place of the list (empty when
    // they were).
    QString categoryBudgetsFailure;
    std::vector<FixedExpense> fixedExpenses;
    qint64 totalFixedExpense = 0;
    // The fixed expenses or their total could not be read: the sentence shown in place of the
    // total (empty when they were); no figure is worked out from a total that failed.
    QString fixedExpensesFailure;
    bool isFixedExpensesLoading = false;
    std::vector<Expense> installments;
    qint64 totalInstallment = 0;
    bool isInstallmentsLoading = false;

    bool operator==(const Loaded&) const = default;
  };
  struct Saving {
    bool operator==(const Saving&) const = default;
  };
  struct Saved {
    bool operator==(const Saved&) const = default;
  };
  struct Error {
    QString message;
    bool operator==(const Error&) const = default;
  };

  BudgetSettingsUiState(Loading value) : value_(value) {}            // NOLINT: implicit by design
  BudgetSettingsUiState(Loaded value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  BudgetSettingsUiState(Saving value) : value_(value) {}             // NOLINT: implicit by design
  BudgetSettingsUiState(Saved value) : value_(value) {}              // NOLINT: implicit by design
  BudgetSettingsUiState(Error value) : value_(std::move(value)) {}   // NOLINT: implicit by design

  static BudgetSettingsUiState loading() { return Loading{}; }
  static BudgetSettingsUiState loaded(Loaded fields) { return fields; }
  static BudgetSettingsUiState saving() { return Saving{}; }
  static BudgetSettingsUiState saved() { return Saved{}; }
  static BudgetSettingsUiState error(QString message) { return Error{std::move(message)}; }

  template <class T>
  const T* as() const {
    return std::get_if<T>(&value_);
  }
  const std::variant<Loading, Loaded, Saving, Saved, Error>& value() const { return value_; }

  // Calls the callback of the member at hand with that member's fields in their order.
  template <class OnLoading, class OnLoaded, class OnSaving, class OnSaved, class OnError>
  decltype(auto) when(OnLoading&& onLoading, OnLoaded&& onLoaded, OnSaving&& onSaving, OnSaved&& onSaved,
                      OnError&& onError) const {
    if (const Loaded* l = as<Loaded>()) {
      return std::forward<OnLoaded>(onLoaded)(l->income, l->monthlyBudget, l->percentage, l->categoryBudgets,
                                              l->isCategoryBudgetsLoading, l->fixedExpenses, l->totalFixedExpense,
                                              l->isFixedExpensesLoading, l->installments, l->totalInstallment,
                                              l->isInstallmentsLoading);
    }
    if (as<Saving>()) return std::forward<OnSaving>(onSaving)();
    if (as<Saved>()) return std::forward<OnSaved>(onSaved)();
    if (const Error* e = as<Error>()) return std::forward<OnError>(onError)(e->message);
    return std::forward<OnLoading>(onLoading)();
  }

  // "BudgetSettingsUiState.saving()", "BudgetSettingsUiState.loaded(income: 3000000, …)", …
  QString toString() const;
  bool operator==(const BudgetSettingsUiState&) const = default;

 private:
  std::variant<Loading, Loaded, Saving, Saved, Error> value_;
};

// The member and all its fields, the lists in order.
size_t qHash(const BudgetSettingsUiState& state, size_t seed = 0);

}  // namespace brumelo
