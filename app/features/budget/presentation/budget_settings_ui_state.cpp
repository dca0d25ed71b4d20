/*
 * Gives the settings state its text form and its hash. Both start from the kind of state the
 * variant holds and then go through that kind's fields, so Loading, Saving and Saved, which have
 * no fields, are told apart by kind alone. Hashing goes with the defaulted equality in the header:
 * two states that compare equal must feed the same values in the same order, so a field added to
 * Loaded needs a look here as well.
 */
#include "features/budget/presentation/budget_settings_ui_state.h"

#include <QHashFunctions>

#include "core/overloaded.h"
#include "core/record_value.h"
#include "models/expense.h"
#include "models/purchase_item.h"

namespace brumelo {

// Visits the variant with one lambda per kind. A kind added to the variant without a lambda here
// fails to compile, so no state can go without a text. For a loaded state, categoryBudgetsFailure
// appears only when it is not empty.
QString BudgetSettingsUiState::toString() const {
  using record::text;
  return std::visit(
      overloaded{
          [](const Loading&) { return QStringLiteral("BudgetSettingsUiState.loading()"); },
          [](const Loaded& l) {
            return QStringLiteral("BudgetSettingsUiState.loaded(income: ") + text(l.income) +
                   QStringLiteral(", monthlyBudget: ") + text(l.monthlyBudget) + QStringLiteral(", percentage: ") +
                   jsonRealText(l.percentage) + QStringLiteral(", categoryBudgets: ") +
                   record::listText(l.categoryBudgets, [](const CategoryBudgetEntity& c) { return c.toString(); }) +
                   QStringLiteral(", isCategoryBudgetsLoading: ") + text(l.isCategoryBudgetsLoading) +
                   (l.categoryBudgetsFailure.isEmpty()
                        ? QString()
                        : QStringLiteral(", categoryBudgetsFailure: ") + l.categoryBudgetsFailure) +
                   QStringLiteral(", fixedExpenses: ") +
                   record::listText(l.fixedExpenses, [](const FixedExpense& f) { return f.toString(); }) +
                   QStringLiteral(", totalFixedExpense: ") + text(l.totalFixedExpense) +
                   QStringLiteral(", isFixedExpensesLoading: ") + text(l.isFixedExpensesLoading) +
                   QStringLiteral(", installments: ") + record::listText(l.installments, expenseRecordText) +
                   QStringLiteral(", totalInstallment: ") + text(l.totalInstallment) +
                   QStringLiteral(", isInstallmentsLoading: ") + text(l.isInstallmentsLoading) + u')';
          },
          [](const Saving&) { return QStringLiteral("BudgetSettingsUiState.saving()"); },
          [](const Saved&) { return QStringLiteral("BudgetSettingsUiState.saved()"); },
          [](const Error& e) { return QStringLiteral("BudgetSettingsUiState.error(message: ") + e.message + u')'; },
      },
      value_);
}

size_t qHash(const BudgetSettingsUiState& state, size_t seed) {
  using S = BudgetSettingsUiState;
  QtPrivate::QHashCombine combine;
  // The variant index goes in first: Saving mixes in 2 and Saved 3, which is all that separates
  // them. Reordering the variant's types changes the hashes.
  seed = combine(seed, state.value().index());
  if (const S::Loaded* l = state.as<S::Loaded>()) {
    // Each result seeds the next step, so the position of a value counts: income 5 with budget 7
    // is mixed differently from income 7 with budget 5.
    size_t h = combine(seed, l->income);
    h = combine(h, l->monthlyBudget);
    h = combine(h, l->percentage);
    h = record::listHash(l->categoryBudgets, h);
    h = combine(h, l->isCategoryBudgetsLoading);
    h = combine(h, l->categoryBudgetsFailure);
    h = record::listHash(l->fixedExpenses, h);
    h = combine(h, l->totalFixedExpense);
    h = combine(h, l->fixedExpensesFailure);
    h = combine(h, l->isFixedExpensesLoading);
    h = expensesHash(l->installments, h);
    h = combine(h, l->totalInstallment);
    return combine(h, l->isInstallmentsLoading);
  }
  if (const S::Error* e = state.as<S::Error>()) return combine(seed, e->message);
  return seed;  // the members without fields: their kind alone
}

}  // namespace brumelo
