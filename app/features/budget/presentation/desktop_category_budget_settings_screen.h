#pragma once
// The page of /budget/category: every category's monthly budget and icon, and a new category.
#include <QWidget>
#include <memory>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "features/budget/presentation/budget_navigation.h"
#include "features/budget/presentation/category_budget_settings_ui_state.h"

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QLabel;

namespace brumelo {

class CategoryBudgetSettingsViewModel;
class CategoryBudgetTile;
class NewCategoryInput;

class DesktopCategoryBudgetSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  // The screen keeps `viewModel` for as long as it lives; the amount fields show the unit of
  // `formatter`'s currency.
  DesktopCategoryBudgetSettingsScreen(std::shared_ptr<CategoryBudgetSettingsViewModel> viewModel,
                                      const CurrencyFormatter& formatter, BudgetNavigation navigation,
                                      QWidget* parent = nullptr);
  ~DesktopCategoryBudgetSettingsScreen() override;

  CategoryBudgetSettingsViewModel& viewModel() const { return *viewModel_; }

  const std::vector<CategoryBudgetTile*>& tiles() const { return tiles_; }
  NewCategoryInput* newCategoryInput() const { return input_; }

  // Writes what is pending and closes the page.
  void closeScreen();

 private:
  void render(const CategoryBudgetSettingsUiState& state);
  void showLoaded(const CategoryBudgetSettingsUiState::Loaded& loaded);
  void rebuildList(const std::vector<CategoryBudgetItem>& items);

  std::shared_ptr<CategoryBudgetSettingsViewModel> viewModel_;
  BudgetNavigation navigation_;
  int listener_ = 0;
  QStackedWidget* pages_;
  QWidget* loadingPage_;
  QWidget* errorPage_;
  QLabel* errorText_;
  QWidget* loadedPage_;
  QScrollArea* listScroll_;
  QWidget* emptyState_;
  NewCategoryInput* input_;
  std::vector<CategoryBudgetTile*> tiles_;
  QString currencySymbol_;
};

}  // namespace brumelo
