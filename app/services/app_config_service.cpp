#include "services/app_config_service.h"

#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"

namespace brumelo {

const Provider<std::shared_ptr<AppConfigService>> appConfigServiceProvider{
    "appConfigServiceProvider",
    [](Ref& ref) { return std::make_shared<AppConfigService>(ref.watch(sharedPreferencesProvider)); }};

AppConfigService::AppConfigService(std::shared_ptr<PreferenceStore> store) : store_(std::move(store)) {}

void AppConfigService::initFromCache() {
  rateLimitEnabled_ = store_->getBool(QStringLiteral("rate_limit_enabled")).value_or(false);
}

}  // namespace brumelo
