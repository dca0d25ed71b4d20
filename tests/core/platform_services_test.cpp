/*
 * Checks how platform services are registered, looked up and read through providers, and which
 * deep links are passed on. A service is found in a PlatformServices registry by its interface
 * type, and the providers read the registry that overrides platformServicesProvider. FakeLauncher
 * records the addresses it is asked to open.
 */
#include "core/platform/platform_services.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "core/platform/platform_interfaces.h"
#include "core/providers/provider_container.h"

namespace brumelo {
namespace {

class FakeLauncher : public UrlLauncher {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url;
    return true;
  }
  QList<QUrl> opened;
};

TEST(PlatformServicesTest, RegisteredServiceIsFoundAndMissingOneFailsClearly) {
  PlatformServices services;
  // A missing service is null from find, but an exception from get.
  EXPECT_EQ(services.find<UrlLauncher>(), nullptr);
  EXPECT_THROW(services.get<UrlLauncher>(), AppException);
  auto fake = std::make_shared<FakeLauncher>();
  services.registerService<UrlLauncher>(fake);
  services.get<UrlLauncher>()->openUrl(QUrl("https://example.org"));
  EXPECT_EQ(fake->opened.size(), 1);
  services.unregisterService<UrlLauncher>();
  EXPECT_EQ(services.find<UrlLauncher>(), nullptr);
}

TEST(PlatformServicesTest, EachServiceHasItsProviderAndAnOverrideReplacesOnlyIt) {
  auto hosted = std::make_shared<FakeLauncher>();
  auto registry = std::make_shared<PlatformServices>();
  registry->registerService<UrlLauncher>(hosted);
  ProviderContainer host({platformServicesProvider.overrideWithValue(registry)});
  EXPECT_EQ(host.read(urlLauncherProvider), hosted);
  EXPECT_EQ(host.read(shareServiceProvider), nullptr);
  // A try block, since the message is checked too: it must name the missing service.
  try {
    requireService(host.read(shareServiceProvider));
    ADD_FAILURE() << "no share service, yet no error";
  } catch (const AppException& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("ShareService"))) << e.what();
  }

  auto replaced = std::make_shared<FakeLauncher>();
  // The registry still holds the first launcher, so reading the second shows that the provider's
  // own override wins.
  ProviderContainer test(
      {platformServicesProvider.overrideWithValue(registry), urlLauncherProvider.overrideWithValue(replaced)});
  EXPECT_EQ(test.read(urlLauncherProvider), replaced);
}

TEST(PlatformServicesTest, DeepLinksOfOtherSchemesAreDropped) {
  DeepLinkService links;
  QSignalSpy spy(&links, &DeepLinkService::linkReceived);
  links.deliver(QUrl("https://evil.example/pair?code=1"));
  links.deliver(QUrl("brumelo://pair?code=ABC123"));
  // The https link gives no signal, so the one recorded is the brumelo link.
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toUrl().query(), "code=ABC123");
}

}  // namespace
}  // namespace brumelo
