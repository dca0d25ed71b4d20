#pragma once
// The page of /settings/budget: the monthly budget with its amount dialog, the category budgets,
// the fixed expenses, this month's installments and what remains available.
#include <QWidget>

#include "features/budget/presentation/budget_navigation.h"
#include "features/budget/presentation/budget_settings_ui_state.h"

class QScrollArea;
class QVBoxLayout;

namespace brumelo {

class ProviderContainer;
class BudgetSettingsViewModel;

class DesktopBudgetSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  // `scope` serves budgetSettingsViewModelProvider.
  DesktopBudgetSettingsScreen(ProviderContainer& scope, BudgetNavigation navigation, QWidget* parent = nullptr);

  // Opens the amount dialog and saves what it answers.
  void editBudget();

 private:
  void render(const BudgetSettingsUiState& state);
  void stateChanged(const BudgetSettingsUiState* previous, const BudgetSettingsUiState& state);
  QWidget* buildLoaded(const BudgetSettingsUiState::Loaded& loaded);
  QWidget* buildError(const QString& message);
  void openCategoryBudgets();
  void openExpense(qint64 expenseId);
  void openFixedExpenses();
  BudgetSettingsViewModel& viewModel() const;

  ProviderContainer& scope_;
  BudgetNavigation navigation_;
  QScrollArea* scroll_;
  QWidget* body_ = nullptr;
};

}  // namespace brumelo
