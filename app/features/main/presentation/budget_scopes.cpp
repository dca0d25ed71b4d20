#include "features/main/presentation/budget_scopes.h"

#include "core/router/provider_scope_page.h"
#include "features/main/presentation/desktop_router.h"
#include "features/main/presentation/placeholder_page.h"

namespace brumelo {
namespace {

// The overrides join these lists with the budget screens' view models.
std::vector<Override> budgetSettingsOverrides() { return {}; }
std::vector<Override> categoryBudgetSettingsOverrides() { return {}; }

QWidget* scopedPlaceholder(ProviderContainer& parent, std::vector<Override> overrides, const QString& screenName) {
  return new ProviderScopePage(parent, std::move(overrides), [screenName](ProviderContainer& scope) -> QWidget* {
    return new PlaceholderPage(screenName, {}, [&scope] { desktopRouter(scope).pop(); });
  });
}

}  // namespace

QWidget* budgetSettingsProviderScope(ProviderContainer& parent) {
  return scopedPlaceholder(parent, budgetSettingsOverrides(), QStringLiteral("DesktopBudgetSettingsScreen"));
}

QWidget* categoryBudgetSettingsProviderScope(ProviderContainer& parent) {
  return scopedPlaceholder(parent, categoryBudgetSettingsOverrides(),
                           QStringLiteral("DesktopCategoryBudgetSettingsScreen"));
}

}  // namespace brumelo
