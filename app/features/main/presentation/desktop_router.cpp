/*
 * Makes the one router and gives two ways to it: a reference, and a push nobody waits for.
 */
#include "features/main/presentation/desktop_router.h"

#include "core/async.h"
#include "core/router/not_found_page.h"
#include "features/main/presentation/desktop_routes.h"
#include "l10n/app_localizations.h"

namespace brumelo {

const Provider<std::shared_ptr<Router>> desktopGoRouterProvider{
    "desktopGoRouterProvider", [](Ref& ref) {
      auto router = std::make_shared<Router>(desktopRoutes(), ref.container());
      // A raw pointer, since a shared_ptr kept in the router's own builder would keep the router
      // alive for good.
      Router* raw = router.get();
      router->setNotFoundBuilder([raw](const RouteState& state) -> QWidget* {
        return new NotFoundPage(state.location, AppLocalizations::active().languageCode(),
                                [raw] { raw->go(QStringLiteral("/")); });
      });
      return router;
    }};

Router& desktopRouter(ProviderContainer& container) { return *container.read(desktopGoRouterProvider); }

void pushRoute(ProviderContainer& container, const QString& location, QVariantMap extras) {
  // The task is a parameter, not a capture: it lives in the coroutine frame, while the temporary
  // lambda is gone before the page answers.
  runGuarded([](QCoro::Task<QVariant> page) -> QCoro::Task<> {
    co_await std::move(page);
  }(desktopRouter(container).push(location, std::move(extras))));
}

}  // namespace brumelo
