// The sign-in window on a real web engine, offscreen, against pages served on 127.0.0.1.
#include <QApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTcpServer>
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
#include "core/platform/sign_in_window.h"
#include "core/preference_store.h"
#include "features/account/data/auth_repository.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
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
    // A page that writes its own address and the callback's to its console, then signs in.
    server_.route(QStringLiteral("/console"), [] {
      return QHttpServerResponse(
          QByteArray("text/html"),
          QByteArray("<html><body><script>"
                     "console.error('Signing in at ' + location.href);"
                     "console.warn('Going on to brumelo://auth-callback?code=abc&state=s1#access_token=tok');"
                     "console.log('Going on to brumelo://auth-callback?code=abc&state=s1');"
                     "console.info('Callback: brumelo://auth-callback#access_token=tok&refresh_token=ref');"
                     "setTimeout(function() {"
                     " window.location.href = 'brumelo://auth-callback?code=abc&state=s1'; }, 50);"
                     "</script></body></html>"));
    });
    server_.route(QStringLiteral("/stay"), [this] {
      ++stays_;
      return QHttpServerResponse(QByteArray("text/html"), QByteArray("<html><body>Sign in here</body></html>"));
    });
    // Pages that ask for the callback address otherwise than by navigating themselves there, then
    // say so at /settled.
    const auto html = [](const char* body) {
      return QHttpServerResponse(QByteArray("text/html"), QByteArray("<html><body>") + body + "</body></html>");
    };
    server_.route(QStringLiteral("/image"), [html] {
      return html(
          "<img src='brumelo://auth-callback#access_token=theirs&refresh_token=theirs'"
          " onerror=\"fetch('/settled')\" onload=\"fetch('/settled')\">");
    });
    server_.route(QStringLiteral("/frame"), [html] {
      return html(
          "<iframe src='brumelo://auth-callback?code=theirs'></iframe>"
          "<script>setTimeout(function() { fetch('/settled'); }, 300);</script>");
    });
    server_.route(QStringLiteral("/request"), [html] {
      return html(
          "<script>var x = new XMLHttpRequest();"
          " x.onloadend = function() {"
          "   fetch('brumelo://auth-callback?code=theirs').finally(function() { fetch('/settled'); }); };"
          " x.open('GET', 'brumelo://auth-callback#access_token=theirs&refresh_token=theirs'); x.send();"
          "</script>");
    });
    server_.route(QStringLiteral("/settled"), [this] {
      ++settled_;
      return QHttpServerResponse(QHttpServerResponse::StatusCode::NoContent);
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

  // A port on this machine where nothing listens.
  static quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
  }

  QHttpServer server_;
  quint16 port_ = 0;
  int stays_ = 0;
  int settled_ = 0;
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

// Every message Qt is handed while it lives, whatever its category, passed on as before.
class QtMessages {
 public:
  QtMessages() {
    current() = this;
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
      current()->texts << QString::fromLatin1(context.category ? context.category : "") + ": " + text;
      current()->previous_(type, context, text);
    });
  }
  ~QtMessages() {
    qInstallMessageHandler(previous_);
    current() = nullptr;
  }

  QStringList texts;

 private:
  static QtMessages*& current() {
    static QtMessages* instance = nullptr;
    return instance;
  }
  QtMessageHandler previous_ = nullptr;
};

// The page's console lines, which quote its own address and the callback's, reach no log, in any
// category or level.
TEST_F(WebSignInWindowTest, ThePagesConsoleNeverReachesTheLog) {
  QtMessages messages;
  test::LogCapture log;
  WebSignInWindow window;
  QUrl answered;
  test::runUntilFinished(
      [&]() -> QCoro::Task<> {
        answered = co_await window.signIn(page(QStringLiteral("/console?code=mine&state=s0#access_token=own")),
                                          QStringLiteral("brumelo"));
      },
      kCap);
  EXPECT_EQ(answered.toString(QUrl::FullyEncoded), QStringLiteral("brumelo://auth-callback?code=abc&state=s1"));
  EXPECT_TRUE(test::waitUntil([] { return openWindow() == nullptr; }, kCap));
  const QString all = (messages.texts + log.lines()).join("\n");
  for (const char* secret : {"code=", "state=", "access_token", "refresh_token", "Going on", "Signing in at"}) {
    EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret << "\n" << all.toStdString();
  }
}

// How a sign-in ended: the callback address, or the kind of the window's error.
struct Ending {
  QUrl callback;
  std::optional<SignInWindowError::Kind> failure;
};

Ending endingOf(QCoro::Task<QUrl>& signIn) {
  Ending ending;
  test::runUntilFinished(
      [&]() -> QCoro::Task<> {
        try {
          ending.callback = co_await signIn;
        } catch (const SignInWindowError& e) {
          ending.failure = e.kind();
        }
      },
      kCap);
  return ending;
}

TEST_F(WebSignInWindowTest, ClosingTheWindowEscOnThePageOrACancelFailsTheSignInAsClosed) {
  const std::function<void(WebSignInWindow&, QWidget*)> closers[] = {
      [](WebSignInWindow&, QWidget* shown) { shown->close(); },
      // Esc where the keys go: the page, which keeps the keys it is given to itself.
      [](WebSignInWindow&, QWidget* shown) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown, std::chrono::milliseconds(kCap).count()));
        ASSERT_TRUE(test::waitUntil([shown] { return shown->focusWidget() != nullptr; }, kCap));
        QTest::keyClick(shown->focusWidget(), Qt::Key_Escape);
      },
      [](WebSignInWindow& window, QWidget*) { window.cancel(); },
  };
  WebSignInWindow window;
  for (const auto& closeFirst : closers) {
    const int stays = stays_;
    QCoro::Task<QUrl> signIn = window.signIn(page(QStringLiteral("/stay")), QStringLiteral("brumelo"));
    QPointer<QWidget> shown = openWindow();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return stays_ > stays; }, kCap));
    closeFirst(window, shown);
    EXPECT_EQ(endingOf(signIn).failure, SignInWindowError::Kind::closed);
    EXPECT_TRUE(test::waitUntil([&shown] { return shown.isNull(); }, kCap));
  }
}

TEST_F(WebSignInWindowTest, APageThatCannotBeReachedEndsTheSignInAsUnreachable) {
  WebSignInWindow window;
  test::LogCapture log;
  QCoro::Task<QUrl> signIn =
      window.signIn(QUrl(QStringLiteral("http://127.0.0.1:%1/auth/v1/authorize").arg(closedPort())),
                    QStringLiteral("brumelo"));
  EXPECT_EQ(endingOf(signIn).failure, SignInWindowError::Kind::unreachable);
  EXPECT_TRUE(test::waitUntil([] { return openWindow() == nullptr; }, kCap));
  EXPECT_TRUE(log.contains("[Auth] The sign-in page could not be loaded from http://127.0.0.1: "))
      << log.lines().join("\n").toStdString();
}

// The address asked for by an image, a frame inside the page or a script's request ends nothing:
// the sign-in still waits for the page itself.
TEST_F(WebSignInWindowTest, RefusesTheCallbackAddressFromAnImageAFrameOrAScriptsRequest) {
  WebSignInWindow window;
  for (const char* path : {"/image", "/frame", "/request"}) {
    SCOPED_TRACE(path);
    const int settled = settled_;
    test::LogCapture log;
    QCoro::Task<QUrl> signIn = window.signIn(page(QString::fromLatin1(path)), QStringLiteral("brumelo"));
    ASSERT_TRUE(test::waitUntil([&] { return settled_ > settled; }, kCap));
    test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    QPointer<QWidget> shown = openWindow();
    ASSERT_NE(shown, nullptr) << log.lines().join("\n").toStdString();
    EXPECT_FALSE(log.contains("theirs"));
    shown->close();
    EXPECT_EQ(endingOf(signIn).failure, SignInWindowError::Kind::closed);
  }
}

constexpr auto kUser = "8d0f6b2e-0000-4000-8000-000000000001";

// The backend double with one user, a client of it and the repository over the real window.
class DoubleWorld {
 public:
  DoubleWorld() {
    backend.addUser({kUser, "kim@example.com", {}, {}});
    account.setAutoApproveSeconds(0);
    backend.start();
    client = makeClient(backend.url());
  }

  // A client of the backend at `url`, and the repository over it.
  std::unique_ptr<BackendClient> makeClient(const QUrl& url) {
    BackendClient::Options options;
    options.credentials = std::make_shared<test::MemoryCredentialStore>();
    options.clock = systemClock();
    auto made = std::make_unique<BackendClient>(BackendConfig{url, backend.publishableKey()}, options);
    test::await(made->start());
    AuthRepository::Dependencies auth;
    auth.client = made.get();
    auth.signInWindow = window;
    auth.deviceId = [] { return QStringLiteral("device-1"); };
    auth.clock = systemClock();
    repository = std::make_shared<AuthRepository>(auth);
    return made;
  }

  // A PC session state holder over the repository, polling fast.
  std::unique_ptr<DesktopSessionViewModel> sessionModel() {
    DesktopSessionDependencies d;
    d.auth = repository;
    d.preferences = std::make_shared<PreferenceStore>(folder.filePath("prefs.json"));
    d.deviceId = [] { return QStringLiteral("device-1"); };
    d.setSessionActive = [this](bool active) { pushes << active; };
    d.startDesktopSync = [this] { ++firstPulls; };
    d.clock = systemClock();
    d.timing.pollInterval = std::chrono::milliseconds(20);
    return std::make_unique<DesktopSessionViewModel>(std::move(d));
  }

  QTemporaryDir folder;
  BackendDouble backend;
  AccountDouble account{backend};
  std::shared_ptr<WebSignInWindow> window = std::make_shared<WebSignInWindow>();
  std::unique_ptr<BackendClient> client;
  std::shared_ptr<AuthRepository> repository;
  QList<bool> pushes;
  int firstPulls = 0;
};

template <class S>
bool reaches(const DesktopSessionViewModel& model) {
  return test::waitUntil([&] { return std::holds_alternative<S>(model.state()); }, kCap);
}

// The sign-in page's redirect to the app's address is taken whether it hands no state back, as
// the backend's contract allows and the double does by default, or this sign-in's own; a redirect
// there with another state signs nobody in.
TEST_F(WebSignInWindowTest, ATopLevelRedirectIsTakenUnlessItCarriesAnotherState) {
  DoubleWorld world;
  const struct {
    const char* name;
    bool echo;
    std::function<QUrl()> redirect;  // none: the double's own sign-in page
    bool signedIn;
  } cases[] = {
      {"no state handed back", false, nullptr, true},
      {"this sign-in's state handed back", true, nullptr, true},
      {"another state", false,
       [&] { return QUrl("brumelo://auth-callback?code=" + world.backend.issueAuthCode(kUser) + "&state=theirs"); },
       false},
      {"no state", false,
       [&] {
         const auto tokens = world.backend.issueTokens(kUser);
         return QUrl("brumelo://auth-callback#access_token=" + tokens.accessToken +
                     "&refresh_token=" + tokens.refreshToken);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.backend.setEchoState(c.echo);
    if (c.redirect) world.backend.replyNext("/auth/v1/authorize", DoubleReply::redirect(c.redirect()));
    const SignInOutcome outcome = test::await(world.repository->signIn(AuthProvider::google));
    EXPECT_EQ(outcome.signedIn, c.signedIn);
    EXPECT_EQ(world.repository->currentUser().has_value(), c.signedIn);
    if (c.signedIn) {
      ASSERT_TRUE(test::await(world.repository->signOut()).isSuccess());
    }
  }
}

// The whole way on the real window and the backend double: the sign-in page redirects to the
// callback (a code to exchange, or the tokens in the fragment), the PC is paired, the code is
// approved as the phone would, and the session goes active with the push on and the first pull.
TEST_F(WebSignInWindowTest, SignsInAndPairsThroughTheBackendDouble) {
  DoubleWorld world;
  for (const auto mode : {BackendDouble::CallbackMode::Tokens, BackendDouble::CallbackMode::Code}) {
    world.backend.setCallbackMode(mode);
    ASSERT_TRUE(test::await(world.repository->signInWithGoogle()));
    ASSERT_TRUE(world.repository->currentUser());
    EXPECT_EQ(world.repository->currentUser()->id, kUser);
    ASSERT_TRUE(test::await(world.repository->signOut()).isSuccess());
  }

  const auto model = world.sessionModel();
  ASSERT_TRUE(reaches<desktop_session::NeedsLogin>(*model));
  runGuarded(model->signInWithGoogle());
  ASSERT_TRUE(reaches<desktop_session::NeedsActivation>(*model)) << toString(model->state()).toStdString();
  // The session's row comes slowly (many poll intervals): the wait asks again only once answered,
  // so no read is left in flight when the session goes active and the test ends.
  const QString sessions = QStringLiteral("/rest/v1/desktop_sessions");
  world.backend.delayNext(sessions, 200, 5);
  const int reads = world.backend.requestCount(sessions);
  runGuarded(model->generateActivationCode());
  ASSERT_TRUE(reaches<desktop_session::Active>(*model)) << toString(model->state()).toStdString();
  EXPECT_EQ(world.backend.requestCount(sessions), reads + 1);
  EXPECT_EQ(world.pushes.last(), true);
  EXPECT_EQ(world.firstPulls, 1);
}

// With the backend out of reach the gate's sign-in ends at once as unreachable; a Cancel while the
// sign-in page is open closes the window and says nothing.
TEST_F(WebSignInWindowTest, TheGatesSignInOfflineIsUnreachableAndItsCancelClosesTheWindow) {
  DoubleWorld world;
  world.backend.replyNext("/auth/v1/authorize",
                          DoubleReply::text("<html><body>Choose an account</body></html>", 200, "text/html"));
  auto model = world.sessionModel();
  ASSERT_TRUE(reaches<desktop_session::NeedsLogin>(*model));
  runGuarded(model->signInWithKakao());
  ASSERT_TRUE(test::waitUntil([] { return openWindow() != nullptr; }, kCap));
  model->cancelOAuth();
  EXPECT_TRUE(test::waitUntil([] { return openWindow() == nullptr; }, kCap));
  EXPECT_EQ(model->state(), DesktopSessionUiState(desktop_session::NeedsLogin{}));

  const auto offline = world.makeClient(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
  model = world.sessionModel();
  ASSERT_TRUE(reaches<desktop_session::NeedsLogin>(*model));
  runGuarded(model->signInWithGoogle());
  ASSERT_TRUE(test::waitUntil([&] { return !model->isOAuthInProgress(); }, kCap));
  EXPECT_EQ(model->state(), DesktopSessionUiState(desktop_session::NeedsLogin{SignInFailure::unreachable}))
      << toString(model->state()).toStdString();
  EXPECT_TRUE(test::waitUntil([] { return openWindow() == nullptr; }, kCap));
}

}  // namespace
}  // namespace brumelo
