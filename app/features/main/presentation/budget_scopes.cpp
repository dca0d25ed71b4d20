#include "features/main/presentation/budget_scopes.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/currency/currency_providers.h"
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

// Data changes are announced to the container that outlives the page (writes still pending when
// the page closes are announced after it is gone).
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

// The budget page's view model over the ledger, on the container's clock.
std::shared_ptr<BudgetSettingsViewModel> budgetSettingsViewModelOf(ProviderContainer& parent) {
  const Clock clock = parent.read(clockProvider);
  auto categoryBudgets = std::make_shared<CategoryBudgetService>(parent.read(categoryServiceProvider),
                                                                 parent.read(databaseHelperProvider), clock);
  // A service of the page's own over the ledger's expense repository.
  auto installments = std::make_shared<InstallmentService>(parent.read(expenseRepositoryProvider), clock);
  return std::make_shared<BudgetSettingsViewModel>(
      parent.read(budgetRepositoryProvider),
      BudgetSettingsSources::of(std::move(categoryBudgets), parent.read(fixedExpenseServiceProvider),
                                std::move(installments)),
      parent.read(analyticsServiceProvider), announcerFor(parent), clock);
}

}  // namespace

// Beside its view model the page shows the amounts in the chosen currency and each installment's
// category icon.
QWidget* budgetSettingsPage(ProviderContainer& parent) {
  std::shared_ptr<CategoryService> categories = parent.read(categoryServiceProvider);
  return new DesktopBudgetSettingsScreen(
      budgetSettingsViewModelOf(parent), parent.read(currencyFormatterProvider),
      [categories](const QString& id) { return categories->getEmojiSync(id); }, budgetNavigationOf(parent));
}

QWidget* categoryBudgetSettingsPage(ProviderContainer& parent) {
  return new DesktopCategoryBudgetSettingsScreen(
      std::make_shared<CategoryBudgetSettingsViewModel>(parent.read(categoryServiceProvider),
                                                        categoryAnnouncerFor(parent)),
      parent.read(currencyFormatterProvider), budgetNavigationOf(parent));
}

}  // namespace brumelo
