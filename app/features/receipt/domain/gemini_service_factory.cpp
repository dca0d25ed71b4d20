/*
 * Reads each dependency from the container once and hands them to a new service, which does not
 * keep the container. Category names and the device id are passed as callbacks and so stay
 * current, while the system language is fixed at this moment.
 */
#include "features/receipt/domain/gemini_service_factory.h"

#include "core/platform/device_locale.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "services/analytics_service.h"
#include "services/app_config_service.h"
#include "services/category_service.h"
#include "services/device_id_service.h"

namespace brumelo {

std::shared_ptr<GeminiService> makeGeminiService(ProviderContainer& container, QString locale,
                                                 GeminiServiceSettings settings) {
  GeminiService::Deps deps;
  deps.client = container.read(backendClientProvider);
  std::shared_ptr<CategoryService> categories = container.read(categoryServiceProvider);
  // The lambda owns a share of the category service, which keeps it alive as long as the client;
  // the names keep the order getCategories gives.
  deps.categoryNames = [categories] {
    QStringList names;
    for (const Category& category : categories->getCategories()) names << category.name;
    return names;
  };
  std::shared_ptr<DeviceIdService> deviceIds = container.read(deviceIdServiceProvider);
  deps.deviceId = [deviceIds] { return deviceIds->getDeviceId(); };
  deps.clock = container.read(clockProvider);
  deps.systemLanguage = container.read(deviceLocaleProvider).languageCode();
  deps.appConfig = container.read(appConfigServiceProvider);
  deps.analytics = container.read(analyticsServiceProvider);
  return std::make_shared<GeminiService>(std::move(deps), std::move(locale), std::move(settings));
}

}  // namespace brumelo
