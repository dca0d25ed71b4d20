#pragma once
// The application's one router, built once for the life of the process over the route table of
// desktop_routes.h. It starts at "/" (the scaffold). A location that matches no route shows the
// not-found page in the interface language.
#include <memory>

#include "core/providers/provider.h"
#include "core/router/router.h"

namespace brumelo {

extern const Provider<std::shared_ptr<Router>> desktopGoRouterProvider;

// The router of `container` (desktopGoRouterProvider's value).
Router& desktopRouter(ProviderContainer& container);

// Pushes `location` without waiting for the page's answer.
void pushRoute(ProviderContainer& container, const QString& location, QVariantMap extras = {});

}  // namespace brumelo
