/*
 * Checks how a backend address and key form a configuration, how the environment overrides the
 * built-in values, how PKCE strings look, and how a provider container hands out its client. The
 * first tests work on plain values, while the container test takes its URL and key from the double
 * that BackendFixture has started. Overrides last as long as their ScopedEnv objects, so whatever
 * should see them has to be created while those are alive.
 */
#include <QRegularExpression>
#include <QTemporaryDir>

#include "backend_fixture.h"
#include "core/backend/backend_client.h"
#include "core/backend/backend_config.h"
#include "core/preference_store.h"
#include "core/providers/provider_container.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/backend/pkce.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"

namespace brumelo::test {
namespace {

TEST(BackendConfigTest, StorageKeyAndOriginChecks) {
  const BackendConfig config{QUrl("https://abcdefghijkl.supabase.co"), "sb_publishable_x"};
  EXPECT_EQ(config.storageKey(), "sb-abcdefghijkl-auth-token");
  EXPECT_EQ(config.endpoint("/rest/v1/items").toString(), "https://abcdefghijkl.supabase.co/rest/v1/items");
  EXPECT_TRUE(config.isSameOrigin(QUrl("https://abcdefghijkl.supabase.co/auth/v1/user")));
  EXPECT_FALSE(config.isSameOrigin(QUrl("http://abcdefghijkl.supabase.co/auth/v1/user")));
  // The project host is only a prefix of this one, so comparing origins by string prefix would
  // accept it.
  EXPECT_FALSE(config.isSameOrigin(QUrl("https://abcdefghijkl.supabase.co.evil.example/")));
  EXPECT_NO_THROW(config.validate());

  // Plain http is refused for the project host, yet accepted for the loopback address on the next
  // line.
  EXPECT_THROW((BackendConfig{QUrl("http://abcdefghijkl.supabase.co"), "k"}.validate()), AppException);
  EXPECT_NO_THROW((BackendConfig{QUrl("http://127.0.0.1:54321"), "k"}.validate()));
  // A key of one space counts as missing, so a bare isEmpty() check in validate() would not be
  // enough.
  EXPECT_THROW((BackendConfig{QUrl("https://abcdefghijkl.supabase.co"), " "}.validate()), AppException);
  EXPECT_THROW((BackendConfig{QUrl("not a url"), "k"}.validate()), AppException);
}

TEST(BackendConfigTest, TheEnvironmentOverridesTheBuildSettings) {
  const BackendConfig build = BackendConfig::fromBuildAndEnvironment();
  EXPECT_FALSE(build.publishableKey.isEmpty());
  // The lambda limits the overrides to this one read: both variables are restored before the
  // checks, which look at the returned value.
  const BackendConfig overridden = [] {
    ScopedEnv url("BRUMELO_BACKEND_URL", "http://127.0.0.1:5555");
    ScopedEnv key("BRUMELO_BACKEND_KEY", "sb_publishable_env");
    return BackendConfig::fromBuildAndEnvironment();
  }();
  EXPECT_EQ(overridden.projectUrl, QUrl("http://127.0.0.1:5555"));
  EXPECT_EQ(overridden.publishableKey, "sb_publishable_env");
}

TEST(PkceTest, VerifierAndChallenge) {
  // RFC 7636, appendix B.
  EXPECT_EQ(pkce::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  const QString verifier = pkce::generateCodeVerifier();
  // 43 is the length of 32 bytes in unpadded base64url: 256 bits at 6 per character, rounded up.
  EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(verifier).hasMatch()) << verifier.toStdString();
  EXPECT_NE(verifier, pkce::generateCodeVerifier());
}

class ContainerClientTest : public BackendFixture {};

TEST_F(ContainerClientTest, EachContainerHasOneClientOfTheConfiguredBackend) {
  ScopedEnv url("BRUMELO_BACKEND_URL", double_.url().toString().toUtf8());
  ScopedEnv key("BRUMELO_BACKEND_KEY", double_.publishableKey().toUtf8());
  QTemporaryDir dir;
  auto prefs = std::make_shared<PreferenceStore>(dir.filePath("prefs.json"));
  {
    ProviderContainer container({sharedPreferencesProvider.overrideWithValue(prefs)});
    const auto first = container.read(backendClientProvider);
    EXPECT_EQ(container.read(backendClientProvider), first);
    EXPECT_EQ(first->config().projectUrl, double_.url());
    // Both containers share the same preferences, so a differing client can only come from the
    // container itself.
    ProviderContainer other({sharedPreferencesProvider.overrideWithValue(prefs)});
    EXPECT_NE(other.read(backendClientProvider), first);
  }
}

}  // namespace
}  // namespace brumelo::test
