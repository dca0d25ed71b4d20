// The sign-in window on a real web engine, offscreen, against pages served on 127.0.0.1.
#include <QApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "account_double.h"
#include "backend_double.h"
#include "core/async.h"
#include "core/backend/backend_client.h"
#include "core/backend/backend_fixture.h"
#include "core/clock.h"
#include "core/error.h"
#include "core/preference_store.h"
#include "features/account/data/auth_repository.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "support/event_loop.h"
#include "web_sign_in_window.h"

namespace brumelo {
namespace {

constexpr std::chrono::seconds kCap{60};

class WebSignInWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.route(QStringLiteral("/redirect"), [] {
      QHttpServerResponse response(QHttpServerResponse::StatusCode::Found);
      response.setHeader("Location", "brumelo://auth-callback#access_token=tok%2B1&refresh_token=ref");
      return response;
    });
    server_.route(QStringLiteral("/script"), [] {
      return QHttpServerResponse(
          QByteArray("text/html"),
          QByteArray("<html><body>Signing in<script>setTimeout(function() {"
                     " window.location.href = 'brumelo://auth-callback?code=abc&state=s1'; }, 50);"
                     "</script></body></html>"));
    });
    server_.route(QStringLiteral("/stay"), [] {
      return QHttpServerResponse(QByteArray("text/html"), QByteArray("<html><body>Sign in here</body></html>"));
    });
    port_ = server_.listen(QHostAddress::LocalHost);
    ASSERT_NE(port_, 0);
  }

  QUrl page(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path)); }

  static QWidget* openWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == QStringLiteral("signInWindow") && widget->isVisible()) return widget;
    }
    return nullptr;
  }

  QHttpServer server_;
  quint16 port_ = 0;
};

TEST_F(WebSignInWindowTest, AnswersTheWholeCallbackAddressAndClosesItself) {
  struct Case {
    const char* path;
    const char* callback;
  };
  const Case cases[] = {
      {"/redirect", "brumelo://auth-callback#access_token=tok%2B1&refresh_token=ref"},
      {"/script", "brumelo://auth-callback?code=abc&state=s1"},
  };
  WebSignInWindow window;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    QUrl answered;
    test::runUntilFinished(
        [&]() -> QCoro::Task<> {
          answered = co_await window.signIn(page(QString::fromLatin1(c.path)), QStringLiteral("brumelo"));
        },
        kCap);
    EXPECT_EQ(answered.toString(QUrl::FullyEncoded), QString::fromLatin1(c.callback));
    EXPECT_TRUE(test::waitUntil([] { return openWindow() == nullptr; }, kCap));
  }
}

TEST_F(WebSignInWindowTest, ClosingTheWindowOrEscFirstFailsTheSignIn) {
  const std::function<void(QWidget*)> closers[] = {
      [](QWidget* shown) { shown->close(); },
      [](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Escape); },
  };
  WebSignInWindow window;
  for (const auto& closeFirst : closers) {
    QCoro::Task<QUrl> signIn = window.signIn(page(QStringLiteral("/stay")), QStringLiteral("brumelo"));
    QPointer<QWidget> shown = openWindow();
    ASSERT_NE(shown, nullptr);
    closeFirst(shown);
    bool failed = false;
    test::runUntilFinished(
        [&]() -> QCoro::Task<> {
          try {
            co_await signIn;
          } catch (const AppException&) {
            failed = true;
          }
        },
        kCap);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(test::waitUntil([&shown] { return shown.isNull(); }, kCap));
  }
}

// The whole way on the real window and the backend double: the sign-in page redirects to the
// callback (a code to exchange, or the tokens in the fragment), the PC is paired, the code is
// approved as the phone would, and the session goes active with the push on and the first pull.
TEST_F(WebSignInWindowTest, SignsInAndPairsThroughTheBackendDouble) {
  constexpr auto kUser = "8d0f6b2e-0000-4000-8000-000000000001";
  QTemporaryDir folder;
  BackendDouble backend;
  backend.addUser({kUser, "kim@example.com", {}, {}});
  AccountDouble account(backend);
  account.setAutoApproveSeconds(0);
  backend.start();
  BackendClient::Options options;
  options.credentials = std::make_shared<test::MemoryCredentialStore>();
  options.clock = systemClock();
  BackendClient client(BackendConfig{backend.url(), backend.publishableKey()}, options);
  test::await(client.start());
  AuthRepository::Dependencies auth;
  auth.client = &client;
  auth.signInWindow = std::make_shared<WebSignInWindow>();
  auth.deviceId = [] { return QStringLiteral("device-1"); };
  auth.clock = systemClock();
  auto repository = std::make_shared<AuthRepository>(auth);

  for (const auto mode : {BackendDouble::CallbackMode::Tokens, BackendDouble::CallbackMode::Code}) {
    backend.setCallbackMode(mode);
    ASSERT_TRUE(test::await(repository->signInWithGoogle()));
    ASSERT_TRUE(repository->currentUser());
    EXPECT_EQ(repository->currentUser()->id, kUser);
    ASSERT_TRUE(test::await(repository->signOut()).isSuccess());
  }

  DesktopSessionDependencies d;
  d.auth = repository;
  d.preferences = std::make_shared<PreferenceStore>(folder.filePath("prefs.json"));
  d.deviceId = auth.deviceId;
  QList<bool> pushes;
  int firstPulls = 0;
  d.setSessionActive = [&pushes](bool active) { pushes << active; };
  d.startDesktopSync = [&firstPulls] { ++firstPulls; };
  d.clock = systemClock();
  d.timing.pollInterval = std::chrono::milliseconds(20);
  DesktopSessionViewModel model(std::move(d));
  const auto reaches = [&model](auto state) {
    return test::waitUntil([&] { return std::holds_alternative<decltype(state)>(model.state()); }, kCap);
  };
  ASSERT_TRUE(reaches(desktop_session::NeedsLogin{}));
  runGuarded(model.signInWithGoogle());
  ASSERT_TRUE(reaches(desktop_session::NeedsActivation{})) << toString(model.state()).toStdString();
  runGuarded(model.generateActivationCode());
  ASSERT_TRUE(reaches(desktop_session::Active{})) << toString(model.state()).toStdString();
  EXPECT_EQ(pushes.last(), true);
  EXPECT_EQ(firstPulls, 1);
}

}  // namespace
}  // namespace brumelo
