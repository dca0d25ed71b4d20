#pragma once
// The registry of platform services: interfaces of the application library (file dialogs,
// opening URLs, deep links, connectivity, the sign-in window, ...) whose implementations the host
// program registers before it hands over. The application reaches the platform only through them,
// as the value of platformServicesProvider.
#include <QString>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "core/error.h"
#include "core/platform/platform_interfaces.h"
#include "core/providers/provider.h"

namespace brumelo {

// `service`; throws AppException naming the interface when there is none.
template <class Interface>
std::shared_ptr<Interface> requireService(std::shared_ptr<Interface> service) {
  if (!service) {
    throw AppException(QStringLiteral("Platform service not registered: ") +
                       QString::fromLatin1(typeid(Interface).name()));
  }
  return service;
}

class PlatformServices {
 public:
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
    return requireService(find<Interface>());
  }

  template <class Interface>
  void unregisterService() {
    services_.erase(std::type_index(typeid(Interface)));
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

// The host's registry in the root container; elsewhere an empty one. The application reads the
// typed providers below, never the registry.
inline const Provider<std::shared_ptr<PlatformServices>> platformServicesProvider{
    "platformServicesProvider", [](Ref&) { return std::make_shared<PlatformServices>(); }};

// One provider per platform service: the host's implementation, or null when it registered none.
// A test overrides the provider of the service it replaces.
template <class Interface>
using PlatformServiceProvider = Provider<std::shared_ptr<Interface>>;

template <class Interface>
std::shared_ptr<Interface> registeredService(Ref& ref) {
  return ref.watch(platformServicesProvider)->find<Interface>();
}

inline const PlatformServiceProvider<FileDialogService> fileDialogServiceProvider{"fileDialogServiceProvider",
                                                                                  registeredService<FileDialogService>};
inline const PlatformServiceProvider<UrlLauncher> urlLauncherProvider{"urlLauncherProvider",
                                                                      registeredService<UrlLauncher>};
inline const PlatformServiceProvider<WindowActivator> windowActivatorProvider{"windowActivatorProvider",
                                                                              registeredService<WindowActivator>};
inline const PlatformServiceProvider<ConnectivityService> connectivityServiceProvider{
    "connectivityServiceProvider", registeredService<ConnectivityService>};
inline const PlatformServiceProvider<DeepLinkService> deepLinkServiceProvider{"deepLinkServiceProvider",
                                                                              registeredService<DeepLinkService>};
inline const PlatformServiceProvider<ShareService> shareServiceProvider{"shareServiceProvider",
                                                                        registeredService<ShareService>};

}  // namespace brumelo
