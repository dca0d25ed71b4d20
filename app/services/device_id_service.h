#pragma once
// The stable id of this installation: a UUID v4 kept in the preference store under "device_id",
// created once and never replaced.
#include <QString>
#include <memory>
#include <optional>

namespace brumelo {

class PreferenceStore;

class DeviceIdService {
 public:
  static DeviceIdService& instance();

  // The store that keeps the id; start-up hands in the process's store. Without one, the
  // default store of the application-support folder is opened on first use.
  void setPreferenceStore(std::shared_ptr<PreferenceStore> store) { store_ = std::move(store); }

  // The id: from memory, else from the store, else a new one written to the store. A store
  // failure reaches the caller.
  QString getDeviceId();

  // Forgets the id held in memory and the store. For tests.
  void resetForTesting();

 private:
  DeviceIdService() = default;
  std::shared_ptr<PreferenceStore> store_;
  std::optional<QString> deviceId_;
};

}  // namespace brumelo
