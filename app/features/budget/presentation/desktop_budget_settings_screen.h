#pragma once
// The page of /settings/budget: the monthly budget with its amount dialog, the category budgets,
// the fixed expenses, this month's installments and what remains available.
#include <QWidget>
#include <functional>
#include <memory>

#include "core/currency/currency_formatter.h"
#include "features/budget/presentation/budget_navigation.h"
#include "features/budget/presentation/budget_settings_ui_state.h"

class QScrollArea;
class QVBoxLayout;

namespace brumelo {

class BudgetSettingsViewModel;

class DesktopBudgetSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  // A category's icon by its id, for the installment rows.
  using CategoryIconOf = std::function<QString(const QString& categoryId)>;

  // The screen keeps `viewModel` for as long as it lives; `formatter` writes its amounts.
  DesktopBudgetSettingsScreen(std::shared_ptr<BudgetSettingsViewModel> viewModel, CurrencyFormatter formatter,
                              CategoryIconOf categoryIcon, BudgetNavigation navigation, QWidget* parent = nullptr);
  ~DesktopBudgetSettingsScreen() override;

  BudgetSettingsViewModel& viewModel() const { return *viewModel_; }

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

  std::shared_ptr<BudgetSettingsViewModel> viewModel_;
  CurrencyFormatter formatter_;
  CategoryIconOf categoryIcon_;
  BudgetNavigation navigation_;
  int listener_ = 0;
  QScrollArea* scroll_;
  QWidget* body_ = nullptr;
  // The key of the body's control that had the focus, kept through a save's busy view.
  QString bodyFocusKey_;
};

}  // namespace brumelo
