#include "services/device_id_service.h"

#include <QUuid>

#include "core/preference_store.h"

namespace brumelo {

DeviceIdService& DeviceIdService::instance() {
  static DeviceIdService service;
  return service;
}

QString DeviceIdService::getDeviceId() {
  if (deviceId_) return *deviceId_;
  if (!store_) store_ = PreferenceStore::openDefault();
  if (auto stored = store_->getString(QStringLiteral("device_id"))) {
    deviceId_ = *stored;
    return *deviceId_;
  }
  // Held before it is written: should the write fail, this process keeps one id all the same.
  deviceId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  store_->setString(QStringLiteral("device_id"), *deviceId_);
  return *deviceId_;
}

void DeviceIdService::resetForTesting() {
  deviceId_.reset();
  store_.reset();
}

}  // namespace brumelo
