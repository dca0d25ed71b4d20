#pragma once
// The stable id of this installation: a UUID v4 kept in the preference store under "device_id",
// created once and never replaced.
#include <QString>
#include <memory>
#include <optional>

#include "core/providers/provider.h"

namespace brumelo {

class PreferenceStore;

class DeviceIdService {
 public:
  explicit DeviceIdService(std::shared_ptr<PreferenceStore> store);

  // The id: from memory, else from the store, else a new one written to the store. A store
  // failure reaches the caller.
  QString getDeviceId();

 private:
  std::shared_ptr<PreferenceStore> store_;
  std::optional<QString> deviceId_;
};

extern const Provider<std::shared_ptr<DeviceIdService>> deviceIdServiceProvider;

}  // namespace brumelo
