#pragma once
// Start-up: everything the screens expect to be ready, prepared in a fixed order, before the
// root view runs. Each step is awaited before the next one starts.
#include <QCoroTask>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/currency/currency_config.h"

namespace brumelo {

class CategoryService;
class PreferenceStore;

struct StartupOptions {
  // Opens the preference store (the application-support folder's by default).
  std::function<std::shared_ptr<PreferenceStore>()> openPreferences;
  // Initialises the backend client with the build's settings (skipped when empty).
  std::function<QCoro::Task<>(std::shared_ptr<PreferenceStore>)> initializeBackend;
  // The currency of the device's locale, for a first launch.
  std::function<CurrencyConfig()> detectCurrency;
  Clock clock = systemClock();
};

// The options of the real program: the default store, the backend of the build and environment,
// the device's currency and the system clock.
StartupOptions defaultStartupOptions();

// Steps after the database factory: backend client, categories (the first database open),
// category history repair, required columns, device id, usage configuration, first-launch
// settings. Throws what a step throws; returns the preference store for the root view.
QCoro::Task<std::shared_ptr<PreferenceStore>> prepareApplication(StartupOptions options);

// A repair of category_budget_history at start: dates after 2020-01-01 move back to it, and an
// empty history is seeded from the categories' budgets. Never throws; logs its own failure.
void migrateCategoryBudgetHistory(CategoryService& categoryService);

// On a first launch (onboarding_completed not true): stores the flag, the launch time and the
// currency detected from the device.
void applyFirstLaunchSettings(PreferenceStore& preferences, const QDateTime& now, const CurrencyConfig& detected);

}  // namespace brumelo
