#pragma once
// The two budget pages: each visit builds a view model of its own, which the screen keeps and
// which goes with the page.
#include <QWidget>

namespace brumelo {

class ProviderContainer;

// The page of /settings/budget: DesktopBudgetSettingsScreen over a new BudgetSettingsViewModel.
QWidget* budgetSettingsPage(ProviderContainer& parent);

// The page of /budget/category: DesktopCategoryBudgetSettingsScreen over a new
// CategoryBudgetSettingsViewModel of the CategoryService.
QWidget* categoryBudgetSettingsPage(ProviderContainer& parent);

}  // namespace brumelo
