#pragma once
// Installs a made-up computer locale for the lifetime of the fixture.
#include "core/platform/device_locale.h"

namespace brumelo::test {

class ScopedDeviceLocale {
 public:
  explicit ScopedDeviceLocale(DeviceLocale locale) : previous_(setDeviceLocaleSource([locale] { return locale; })) {}
  ~ScopedDeviceLocale() { setDeviceLocaleSource(std::move(previous_)); }
  ScopedDeviceLocale(const ScopedDeviceLocale&) = delete;
  ScopedDeviceLocale& operator=(const ScopedDeviceLocale&) = delete;

 private:
  DeviceLocaleSource previous_;
};

}  // namespace brumelo::test
