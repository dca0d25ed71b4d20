#pragma once
// The page of /budget/category: every category's monthly budget and icon, and a new category.
#include <QWidget>
#include <vector>

#include "features/budget/presentation/budget_navigation.h"
#include "features/budget/presentation/category_budget_settings_ui_state.h"

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QLabel;

namespace brumelo {

class ProviderContainer;
class CategoryBudgetSettingsViewModel;
class CategoryBudgetTile;
class NewCategoryInput;

class DesktopCategoryBudgetSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  // `scope` serves categoryBudgetSettingsViewModelProvider.
  DesktopCategoryBudgetSettingsScreen(ProviderContainer& scope, BudgetNavigation navigation, QWidget* parent = nullptr);

  const std::vector<CategoryBudgetTile*>& tiles() const { return tiles_; }
  NewCategoryInput* newCategoryInput() const { return input_; }

  // Writes what is pending and closes the page.
  void closeScreen();

 private:
  void render(const CategoryBudgetSettingsUiState& state);
  void showLoaded(const CategoryBudgetSettingsUiState::Loaded& loaded);
  void rebuildList(const std::vector<CategoryBudgetItem>& items);
  CategoryBudgetSettingsViewModel& viewModel() const;

  ProviderContainer& scope_;
  BudgetNavigation navigation_;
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
