#pragma once
// Start-up: everything the screens expect to be ready, prepared in a fixed order, before the
// root view runs. Each step is awaited before the next one starts.
#include <QCoroTask>
#include <functional>
#include <memory>
#include <vector>

#include "core/currency/currency_config.h"
#include "core/providers/provider_container.h"

namespace brumelo {

class CategoryService;
class PreferenceStore;

struct StartupOptions {
  // Opens the preference store (the application-support folder's by default).
  std::function<std::shared_ptr<PreferenceStore>()> openPreferences;
  // Makes the container's backend client current, with its kept session (skipped when empty).
  std::function<QCoro::Task<>(ProviderContainer&)> initializeBackend;
  // More overrides for the root container (the host's platform services, test doubles, the clock,
  // the device locale).
  std::vector<Override> overrides;
};

// The options of the real program: the default store and the backend of the build and environment.
StartupOptions defaultStartupOptions();

// The root container of the application: the preference store, the sync's push service hearing
// the ledger's writes, then `extra`.
std::unique_ptr<ProviderContainer> createRootContainer(std::shared_ptr<PreferenceStore> preferences,
                                                       std::vector<Override> extra = {});

// Steps after the database factory and the root container: backend client, categories (the
// first database open), the ledger's writability, category history repair, required columns, device id, usage
// configuration, first-launch settings (the time of the container's clock, the currency of its
// device locale). Throws what a step throws.
QCoro::Task<> prepareApplication(ProviderContainer& container, StartupOptions options);

// Whether the ledger, once open, can be written; a read-only one (file or folder) is logged and
// kept in ledgerReadOnlyProvider for the screens. True when it can.
bool checkLedgerWritable(ProviderContainer& container);

// A repair of category_budget_history at start: dates after 2020-01-01 move back to it, and an
// empty history is seeded from the categories' budgets. Never throws; logs its own failure.
void migrateCategoryBudgetHistory(ProviderContainer& container);

// On a first launch (onboarding_completed not true): stores the flag, the launch time and the
// currency detected from the device.
void applyFirstLaunchSettings(PreferenceStore& preferences, const QDateTime& now, const CurrencyConfig& detected);

}  // namespace brumelo
