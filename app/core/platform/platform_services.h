#pragma once
// The registry of platform services: interfaces of the application library (file dialogs,
// opening URLs, deep links, connectivity, the sign-in window, ...) whose Qt implementations the
// host program registers at start. The application reaches the platform only through them.
#include <QString>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "core/error.h"

namespace brumelo {

class PlatformServices {
 public:
  static PlatformServices& instance();

  template <class Interface>
  void registerService(std::shared_ptr<Interface> service) {
    services_[std::type_index(typeid(Interface))] = std::static_pointer_cast<void>(std::move(service));
  }

  // The registered implementation, or null when none is registered.
  template <class Interface>
  std::shared_ptr<Interface> find() const {
    const auto it = services_.find(std::type_index(typeid(Interface)));
    if (it == services_.end()) return nullptr;
    return std::static_pointer_cast<Interface>(it->second);
  }

  // The registered implementation; throws AppException when none is registered.
  template <class Interface>
  std::shared_ptr<Interface> get() const {
    auto service = find<Interface>();
    if (!service) {
      throw AppException(QStringLiteral("Platform service not registered: ") +
                         QString::fromLatin1(typeid(Interface).name()));
    }
    return service;
  }

  template <class Interface>
  void unregisterService() {
    services_.erase(std::type_index(typeid(Interface)));
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace brumelo
