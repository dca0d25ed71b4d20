#include <QRegularExpression>

#include "backend_fixture.h"
#include "core/backend/backend_config.h"
#include "core/backend/pkce.h"
#include "support/log_capture.h"

namespace brumelo::test {
namespace {

TEST(BackendConfigTest, StorageKeyAndOriginChecks) {
  const BackendConfig config{QUrl("https://abcdefghijkl.supabase.co"), "sb_publishable_x"};
  EXPECT_EQ(config.storageKey(), "sb-abcdefghijkl-auth-token");
  EXPECT_EQ(config.endpoint("/rest/v1/items").toString(), "https://abcdefghijkl.supabase.co/rest/v1/items");
  EXPECT_TRUE(config.isSameOrigin(QUrl("https://abcdefghijkl.supabase.co/auth/v1/user")));
  EXPECT_FALSE(config.isSameOrigin(QUrl("http://abcdefghijkl.supabase.co/auth/v1/user")));
  EXPECT_FALSE(config.isSameOrigin(QUrl("https://abcdefghijkl.supabase.co.evil.example/")));
  EXPECT_NO_THROW(config.validate());

  EXPECT_THROW((BackendConfig{QUrl("http://abcdefghijkl.supabase.co"), "k"}.validate()), AppException);
  EXPECT_NO_THROW((BackendConfig{QUrl("http://127.0.0.1:54321"), "k"}.validate()));
  EXPECT_THROW((BackendConfig{QUrl("https://abcdefghijkl.supabase.co"), " "}.validate()), AppException);
  EXPECT_THROW((BackendConfig{QUrl("not a url"), "k"}.validate()), AppException);
}

TEST(BackendConfigTest, TheEnvironmentOverridesTheBuildSettings) {
  const BackendConfig build = BackendConfig::fromBuildAndEnvironment();
  EXPECT_FALSE(build.publishableKey.isEmpty());
  qputenv("BRUMELO_BACKEND_URL", "http://127.0.0.1:5555");
  qputenv("BRUMELO_BACKEND_KEY", "sb_publishable_env");
  const BackendConfig overridden = BackendConfig::fromBuildAndEnvironment();
  qunsetenv("BRUMELO_BACKEND_URL");
  qunsetenv("BRUMELO_BACKEND_KEY");
  EXPECT_EQ(overridden.projectUrl, QUrl("http://127.0.0.1:5555"));
  EXPECT_EQ(overridden.publishableKey, "sb_publishable_env");
}

TEST(PkceTest, VerifierAndChallenge) {
  // RFC 7636, appendix B.
  EXPECT_EQ(pkce::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  const QString verifier = pkce::generateCodeVerifier();
  EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(verifier).hasMatch()) << verifier.toStdString();
  EXPECT_NE(verifier, pkce::generateCodeVerifier());
}

class ProcessClientTest : public BackendFixture {};

TEST_F(ProcessClientTest, TheProcessClientIsInitialisedOnce) {
  BackendClient::Options options;
  options.credentials = store_;
  const bool earlier = BackendClient::isInitialized();  // by an earlier round of --gtest_repeat
  await(BackendClient::initialize(BackendConfig{double_.url(), double_.publishableKey()}, options));
  ASSERT_TRUE(BackendClient::isInitialized());
  BackendClient* first = &BackendClient::instance();
  const QUrl url = first->config().projectUrl;
  if (!earlier) {
    EXPECT_EQ(url, double_.url());
  }
  LogCapture logs;
  await(BackendClient::initialize(BackendConfig{QUrl("https://other.supabase.co"), "k"}, options));
  EXPECT_EQ(&BackendClient::instance(), first);
  EXPECT_EQ(BackendClient::instance().config().projectUrl, url);
  EXPECT_TRUE(logs.contains("[Backend] Client already initialised; skipped"));
}

}  // namespace
}  // namespace brumelo::test
