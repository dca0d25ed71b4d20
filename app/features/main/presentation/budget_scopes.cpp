#include "features/main/presentation/budget_scopes.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/router/provider_scope_page.h"
#include "core/router/router.h"
#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/budget/presentation/budget_settings_view_model.h"
#include "features/budget/presentation/category_budget_settings_view_model.h"
#include "features/budget/presentation/desktop_budget_settings_screen.h"
#include "features/budget/presentation/desktop_category_budget_settings_screen.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/domain/installment_service.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/main/presentation/desktop_router.h"
#include "services/analytics_service.h"
#include "services/categories_notifier.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"

namespace brumelo {
namespace {

// The page's scope dies with the page, so data changes are announced to the container that
// outlives it (writes still pending when the page closes are announced after the scope is gone).
std::function<void()> announcerFor(ProviderContainer& parent) {
  return [&parent] { notifyExpenseDataChanged(parent); };
}

// The category page also changes the categories themselves (a new one, an icon, a budget): the
// screens that list them follow categoriesProvider, which does not watch the data version.
std::function<void()> categoryAnnouncerFor(ProviderContainer& parent) {
  return [&parent] {
    notifyExpenseDataChanged(parent);
    if (parent.exists(categoriesProvider)) parent.read(categoriesProvider.notifier).refresh();
  };
}

BudgetNavigation budgetNavigationOf(ProviderContainer& parent) {
  return {
      .go = [&parent](const QString& location) { desktopRouter(parent).go(location); },
      .push = [&parent](const QString& location) -> QCoro::Task<> { co_await desktopRouter(parent).push(location); },
      .pop = [&parent] { desktopRouter(parent).pop(); },
  };
}

std::vector<Override> budgetSettingsOverrides(ProviderContainer& parent) {
  return {budgetSettingsViewModelProvider.overrideWith([&parent](Ref& ref) {
    auto categoryBudgets = std::make_shared<CategoryBudgetService>(
        ref.read(categoryServiceProvider), ref.read(databaseHelperProvider), ref.read(clockProvider));
    // A service of the page's own over the ledger's expense repository.
    auto installments =
        std::make_shared<InstallmentService>(ref.read(expenseRepositoryProvider), ref.read(clockProvider));
    return std::make_shared<BudgetSettingsViewModel>(
        ref.read(budgetRepositoryProvider),
        BudgetSettingsSources::of(std::move(categoryBudgets), ref.read(fixedExpenseServiceProvider),
                                  std::move(installments)),
        ref.read(analyticsServiceProvider), announcerFor(parent));
  })};
}

std::vector<Override> categoryBudgetSettingsOverrides(ProviderContainer& parent) {
  return {categoryBudgetSettingsViewModelProvider.overrideWith([&parent](Ref& ref) {
    return std::make_shared<CategoryBudgetSettingsViewModel>(ref.read(categoryServiceProvider),
                                                             categoryAnnouncerFor(parent));
  })};
}

}  // namespace

QWidget* budgetSettingsProviderScope(ProviderContainer& parent) {
  return new ProviderScopePage(parent, budgetSettingsOverrides(parent),
                               [&parent](ProviderContainer& scope) -> QWidget* {
                                 return new DesktopBudgetSettingsScreen(scope, budgetNavigationOf(parent));
                               });
}

QWidget* categoryBudgetSettingsProviderScope(ProviderContainer& parent) {
  return new ProviderScopePage(parent, categoryBudgetSettingsOverrides(parent),
                               [&parent](ProviderContainer& scope) -> QWidget* {
                                 return new DesktopCategoryBudgetSettingsScreen(scope, budgetNavigationOf(parent));
                               });
}

}  // namespace brumelo
