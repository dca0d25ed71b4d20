#include "services/app_config_service.h"

#include "core/preference_store.h"

namespace brumelo {

AppConfigService& AppConfigService::instance() {
  static AppConfigService service;
  return service;
}

void AppConfigService::initFromCache() {
  if (!store_) store_ = PreferenceStore::openDefault();
  rateLimitEnabled_ = store_->getBool(QStringLiteral("rate_limit_enabled")).value_or(false);
}

void AppConfigService::resetForTesting() {
  store_.reset();
  rateLimitEnabled_ = false;
}

}  // namespace brumelo
