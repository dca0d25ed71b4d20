#include "services/device_id_service.h"

#include <QUuid>

#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"

namespace brumelo {

const Provider<std::shared_ptr<DeviceIdService>> deviceIdServiceProvider{
    "deviceIdServiceProvider",
    [](Ref& ref) { return std::make_shared<DeviceIdService>(ref.watch(sharedPreferencesProvider)); }};

DeviceIdService::DeviceIdService(std::shared_ptr<PreferenceStore> store) : store_(std::move(store)) {}

QString DeviceIdService::getDeviceId() {
  if (deviceId_) return *deviceId_;
  if (auto stored = store_->getString(QStringLiteral("device_id"))) {
    deviceId_ = *stored;
    return *deviceId_;
  }
  // Held before it is written: should the write fail, this process keeps one id all the same.
  deviceId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  store_->setString(QStringLiteral("device_id"), *deviceId_);
  return *deviceId_;
}

}  // namespace brumelo
