#pragma once
// The two budget screens run inside a provider scope of their page, so each visit gets a view
// model of its own that is disposed with the page.
#include <QWidget>

namespace brumelo {

class ProviderContainer;

// The page of /settings/budget: DesktopBudgetSettingsScreen with its budgetSettingsViewModelProvider.
QWidget* budgetSettingsProviderScope(ProviderContainer& parent);

// The page of /budget/category: DesktopCategoryBudgetSettingsScreen with its
// categoryBudgetSettingsViewModelProvider over the CategoryService.
QWidget* categoryBudgetSettingsProviderScope(ProviderContainer& parent);

}  // namespace brumelo
