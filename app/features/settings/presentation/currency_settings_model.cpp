/*
 * Links the settings page to the container: a choice goes down into the preferences, and a changed
 * configuration comes back as a signal.
 */
#include "features/settings/presentation/currency_settings_model.h"

#include "core/currency/currency_providers.h"
#include "core/preference_store.h"
#include "core/providers/provider_container.h"
#include "core/providers/shared_preferences_provider.h"

namespace brumelo {

CurrencySettingsModel::CurrencySettingsModel(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(container) {
  container_
      .listen(currencyConfigProvider, [this](const CurrencyConfig*, const CurrencyConfig&) { emit currencyChanged(); })
      .bindTo(this);
}

CurrencyConfig CurrencySettingsModel::current() const { return container_.read(currencyConfigProvider); }

void CurrencySettingsModel::choose(const QString& code) {
  // Saving comes first, so the configuration read after the invalidation can see the new code; if
  // saving throws, the invalidation is skipped.
  saveCurrencySelection(*container_.read(sharedPreferencesProvider), code);
  container_.invalidate(currencyConfigProvider);
}

}  // namespace brumelo

#include "moc_currency_settings_model.cpp"
