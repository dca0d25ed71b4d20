#include "features/account/data/auth_repository.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include "account_double.h"
#include "core/backend/backend_fixture.h"
#include "support/fake_sign_in_window.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

using test::await;

class AuthRepositoryTest : public test::BackendFixture {
 protected:
  static constexpr auto kOther = "8d0f6b2e-0000-4000-8000-000000000002";
  static constexpr auto kDevice = "device-1";

  void SetUp() override {
    test::BackendFixture::SetUp();
    double_.addUser({kOther, "lee@example.com", {}, {}});
    account_.setClock([this] { return now_; });
    AuthRepository::Dependencies dependencies;
    dependencies.client = client_.get();
    dependencies.signInWindow = window_;
    dependencies.deviceId = [] { return QString(kDevice); };
    dependencies.computerName = [] { return QString("desk"); };
    dependencies.clock = [this] { return now_; };
    repository_ = std::make_unique<AuthRepository>(std::move(dependencies));
  }

  QJsonArray rowsOf(const QString& table) { return double_.tableRows(table); }
  void seedSession(const char* user, const QDateTime& createdAt, const QDateTime& expiresAt, bool active = true) {
    double_.seedTable("desktop_sessions", {QJsonObject{{"user_id", user},
                                                       {"device_id", kDevice},
                                                       {"created_at", utcTimeText(createdAt)},
                                                       {"expires_at", utcTimeText(expiresAt)},
                                                       {"is_active", active}}});
  }

  AccountDouble account_{double_};
  std::shared_ptr<test::FakeSignInWindow> window_ = std::make_shared<test::FakeSignInWindow>();
  std::unique_ptr<AuthRepository> repository_;
};

TEST_F(AuthRepositoryTest, AuthorizeAddressIsProviderRedirectAndScopeFormEncodedThenEachAttemptsState) {
  const QString project = double_.url().toString();
  const QString redirect =
      QString::fromLatin1(QUrl::toPercentEncoding(project + "/functions/v1/desktop-oauth-callback"));
  const QString google = project + "/auth/v1/authorize?provider=google&redirect_to=" + redirect + "&scope=email";
  EXPECT_EQ(repository_->authorizeUrl(AuthProvider::google).toString(QUrl::FullyEncoded), google);
  EXPECT_EQ(repository_->authorizeUrl(AuthProvider::kakao).toString(QUrl::FullyEncoded),
            project + "/auth/v1/authorize?provider=kakao&redirect_to=" + redirect + "&scope=account_email");

  // The window opens the same address with a state of each attempt's own after the three keys;
  // the log shows the address without it.
  test::LogCapture log;
  await(repository_->signInWithGoogle());
  await(repository_->signInWithGoogle());
  ASSERT_EQ(window_->addresses.size(), 2);
  const QString first = test::FakeSignInWindow::stateOf(window_->addresses[0]);
  EXPECT_GE(first.size(), 43);
  EXPECT_NE(first, test::FakeSignInWindow::stateOf(window_->addresses[1]));
  EXPECT_EQ(window_->addresses[0].toString(QUrl::FullyEncoded), google + "&state=" + first);
  EXPECT_TRUE(log.contains("[Auth] Desktop OAuth URL: " + google)) << log.lines().join("\n").toStdString();
  EXPECT_FALSE(log.contains(first));
}

// What the sign-in page hands back, made from the state of the address the window was opened with.
using Callback = std::function<QUrl(const QString& state)>;

TEST_F(AuthRepositoryTest, CallbackForms) {
  struct Case {
    const char* name;
    Callback callback;  // none: the window ends first
    SignInFailure failure;
    const char* logged;
    bool unreachable = false;  // with no callback: the page cannot be loaded
  };
  const auto tokens = [this] { return double_.issueTokens(kUser); };
  const auto code = [this] { return double_.issueAuthCode(kUser); };
  const Case cases[] = {
      {"code", [&](const QString& state) { return QUrl("brumelo://auth-callback?code=" + code() + "&state=" + state); },
       SignInFailure::none, "exchanging code for session"},
      {"fragment tokens",
       [&](const QString& state) {
         const auto t = tokens();
         return QUrl("brumelo://auth-callback#access_token=" + t.accessToken + "&refresh_token=" + t.refreshToken +
                     "&state=" + state);
       },
       SignInFailure::none, "setting session from fragment tokens"},
      {"both: the code wins",
       [&](const QString& state) {
         const auto t = tokens();
         return QUrl("brumelo://auth-callback?code=" + code() + "&state=" + state +
                     "#access_token=a&refresh_token=" + t.refreshToken);
       },
       SignInFailure::none, "exchanging code for session"},
      {"access token only",
       [](const QString& state) { return QUrl("brumelo://auth-callback#access_token=a&state=" + state); },
       SignInFailure::failed, "no code or access_token in callback URL"},
      {"neither", [](const QString& state) { return QUrl("brumelo://auth-callback?state=" + state); },
       SignInFailure::failed, "no code or access_token in callback URL"},
      // The backend need not hand the state back: a callback without one is taken.
      {"code without a state", [&](const QString&) { return QUrl("brumelo://auth-callback?code=" + code()); },
       SignInFailure::none, "exchanging code for session"},
      {"tokens without a state",
       [&](const QString&) {
         const auto t = tokens();
         return QUrl("brumelo://auth-callback#access_token=" + t.accessToken + "&refresh_token=" + t.refreshToken);
       },
       SignInFailure::none, "setting session from fragment tokens"},
      // A callback with another attempt's state, wherever it carries it, signs nobody in.
      {"another state",
       [&](const QString&) { return QUrl("brumelo://auth-callback?code=" + code() + "&state=theirs"); },
       SignInFailure::failed, "refused a callback with another sign-in's state"},
      {"another state in the fragment",
       [&](const QString&) {
         const auto t = tokens();
         return QUrl("brumelo://auth-callback#access_token=" + t.accessToken + "&refresh_token=" + t.refreshToken +
                     "&state=theirs");
       },
       SignInFailure::failed, "refused a callback with another sign-in's state"},
      {"this state and another",
       [&](const QString& state) {
         return QUrl("brumelo://auth-callback?code=" + code() + "&state=" + state + "#state=theirs");
       },
       SignInFailure::failed, "refused a callback with another sign-in's state"},
      {"the provider's error",
       [](const QString& state) {
         return QUrl("brumelo://auth-callback?error=access_denied&error_description=User%20declined&state=" + state);
       },
       SignInFailure::refusedByProvider, "the provider refused the sign-in: access_denied: User declined"},
      {"a code the backend refuses",
       [](const QString& state) { return QUrl("brumelo://auth-callback?code=made-up&state=" + state); },
       SignInFailure::refusedByServer, "[Auth] Desktop OAuth failed: "},
      {"window closed", nullptr, SignInFailure::closed, "[Auth] Desktop OAuth failed: The sign-in window was closed"},
      {"page unreachable", nullptr, SignInFailure::unreachable,
       "[Auth] Desktop OAuth failed: The sign-in page could not be reached", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    await(client_->auth().signOut());
    window_->unreachable = c.unreachable;
    window_->answer = c.callback ? std::function<QUrl(const QUrl&)>([&c](const QUrl& address) {
      return c.callback(test::FakeSignInWindow::stateOf(address));
    })
                                 : std::function<QUrl(const QUrl&)>();
    test::LogCapture log;
    const SignInOutcome outcome = await(repository_->signIn(AuthProvider::google));
    const bool signedIn = c.failure == SignInFailure::none;
    EXPECT_EQ(outcome.signedIn, signedIn);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(client_->auth().currentUser().has_value(), signedIn);
    EXPECT_TRUE(log.contains(c.logged)) << log.lines().join("\n").toStdString();
    // Neither the code, the tokens nor the state reach the log.
    EXPECT_FALSE(log.contains("code=")) << log.lines().join("\n").toStdString();
    EXPECT_FALSE(log.contains("refresh_token="));
    EXPECT_FALSE(log.contains("state="));
  }
  EXPECT_EQ(window_->scheme, "brumelo");
}

TEST_F(AuthRepositoryTest, TheCallbacksLogLineKeepsOnlySchemeAndHost) {
  window_->answer = [this](const QUrl& address) {
    return QUrl("brumelo://someone:secret@auth-callback/some/path?code=" + double_.issueAuthCode(kUser) +
                "&state=" + test::FakeSignInWindow::stateOf(address));
  };
  test::LogCapture log;
  EXPECT_TRUE(await(repository_->signInWithKakao()));
  EXPECT_EQ(log.lines().filter("[Auth] Desktop OAuth callback: "),
            QStringList{"[Auth] Desktop OAuth callback: brumelo://auth-callback"});
  EXPECT_FALSE(log.contains("secret"));
  EXPECT_FALSE(log.contains("some/path"));
}

TEST_F(AuthRepositoryTest, TheDoublesSignInPageEndsAtTheAppsAddressInBothForms) {
  // The window follows the page's redirect as the real one does; `swapState` stands for a page
  // that hands back a state other than the one it was sent.
  bool swapState = false;
  window_->answer = [&](const QUrl& address) {
    QUrl asked = address;
    if (swapState) {
      QUrlQuery query(asked);
      query.removeAllQueryItems("state");
      query.addQueryItem("state", "theirs");
      asked.setQuery(query);
    }
    QNetworkAccessManager network;
    QNetworkRequest request(asked);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QUrl location = reply->header(QNetworkRequest::LocationHeader).toUrl();
    reply->deleteLater();
    return location;
  };
  // As the backend's contract has it, the page hands no state back; the double can echo it.
  const struct {
    bool echo;
    bool swap;
    bool signedIn;
  } cases[] = {{false, false, true}, {true, false, true}, {true, true, false}};
  for (const auto& c : cases) {
    for (auto mode : {BackendDouble::CallbackMode::Code, BackendDouble::CallbackMode::Tokens}) {
      SCOPED_TRACE(testing::Message() << "echo " << c.echo << ", swapped " << c.swap << ", tokens "
                                      << (mode == BackendDouble::CallbackMode::Tokens));
      await(client_->auth().signOut());
      double_.setEchoState(c.echo);
      double_.setCallbackMode(mode);
      swapState = c.swap;
      test::LogCapture log;
      EXPECT_EQ(await(repository_->signInWithKakao()), c.signedIn);
      EXPECT_EQ(client_->auth().currentUser().has_value(), c.signedIn);
      if (c.signedIn) {
        EXPECT_EQ(client_->auth().currentUser()->id, kUser);
      }
      EXPECT_EQ(log.contains("refused a callback with another sign-in's state"), !c.signedIn);
    }
  }
}

TEST_F(AuthRepositoryTest, DesktopLoginReplacesAnotherAccountsLoginOfThisPc) {
  double_.seedTable("desktop_logins", {QJsonObject{{"user_id", kOther}, {"device_id", kDevice}},
                                       QJsonObject{{"user_id", kOther}, {"device_id", "other-pc"}}});
  signIn();
  EXPECT_TRUE(await(repository_->createDesktopLogin(kDevice, kUser)));
  now_ = now_.addSecs(60);
  EXPECT_TRUE(await(repository_->createDesktopLogin(kDevice, kUser)));
  const QJsonArray rows = rowsOf("desktop_logins");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toObject()["device_id"], "other-pc");
  const QJsonObject mine = rows[1].toObject();
  EXPECT_EQ(mine["user_id"], kUser);
  EXPECT_EQ(mine["login_method"], "oauth");
  EXPECT_EQ(mine["device_name"], "desk");
  EXPECT_EQ(mine["created_at"], "2025-03-04T09:01:00.000Z");
  EXPECT_EQ(mine["login_expires_at"], "2025-04-03T09:01:00.000Z");

  now_ = now_.addDays(1);
  EXPECT_EQ(await(repository_->renewDesktopLogin(kDevice)), now_.addDays(30));
  EXPECT_EQ(rowsOf("desktop_logins")[1].toObject()["last_renewed_at"], "2025-03-05T09:01:00.000Z");
}

TEST_F(AuthRepositoryTest, SessionRowNoneExpiredTwoOrOne) {
  signIn();
  EXPECT_EQ(await(repository_->getDesktopSession(kDevice)), nullptr);

  seedSession(kUser, now_.addSecs(-3600), now_.addSecs(-1));
  EXPECT_EQ(await(repository_->getDesktopSession(kDevice)), nullptr);
  EXPECT_EQ(rowsOf("desktop_sessions")[0].toObject()["is_active"], false);

  seedSession(kUser, now_, now_.addSecs(600));
  seedSession(kUser, now_, now_.addSecs(900));
  test::LogCapture log;
  EXPECT_EQ(await(repository_->getDesktopSession(kDevice)), nullptr);
  EXPECT_TRUE(log.contains("[Auth] Get desktop session failed: "));

  await(repository_->deactivateDesktopSession(kDevice));
  seedSession(kUser, now_.addSecs(-5), now_);  // ends exactly now: not yet expired
  const auto session = await(repository_->getDesktopSession(kDevice));
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->id, "4");
  EXPECT_EQ(session->userId, kUser);
  EXPECT_EQ(session->deviceId, kDevice);
  EXPECT_EQ(session->createdAt, now_.addSecs(-5));
  EXPECT_EQ(session->expiresAt, now_);
}

TEST_F(AuthRepositoryTest, PairingAndGrant) {
  auto noUser = await(repository_->createPairingCode(kDevice));
  ASSERT_TRUE(noUser.isFailure());
  EXPECT_EQ(noUser.message(), "로그인이 필요합니다");

  signIn();
  double_.replyNext("/rest/v1/rpc/generate_pairing_code", DoubleReply::json(QJsonArray{}));
  auto empty = await(repository_->createPairingCode(kDevice));
  ASSERT_TRUE(empty.isFailure());
  EXPECT_TRUE(empty.message().startsWith("페어링 코드 생성에 실패했습니다: ")) << empty.message().toStdString();

  // No pairing yet: the backend grants nothing.
  EXPECT_EQ(await(repository_->activateDesktopSession(kDevice)), nullptr);

  auto code = await(repository_->createPairingCode(kDevice));
  ASSERT_TRUE(code.isSuccess());
  EXPECT_EQ(code.data().code, account_.lastPairingCode());
  EXPECT_EQ(code.data().expiresAt, now_.addSecs(300));
  EXPECT_EQ(code.data().expiresAt.timeSpec(), Qt::LocalTime);
  EXPECT_EQ((*await(repository_->checkPairingCodeStatus(code.data().code)))["status"], "pending");
  EXPECT_EQ(await(repository_->checkPairingCodeStatus("000000")), std::nullopt);

  ASSERT_TRUE(account_.approvePairingCode(code.data().code));
  const auto session = await(repository_->activateDesktopSession(kDevice));
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->createdAt, now_);
  EXPECT_EQ(session->expiresAt, now_.addSecs(3600));
}

TEST_F(AuthRepositoryTest, SignOutCleansUpEverywhereAndWorksWithNobodySignedIn) {
  const auto result = await(repository_->signOut());
  EXPECT_TRUE(result.isSuccess());
  EXPECT_EQ(double_.requestCount("/rest/v1/desktop_sessions") + double_.requestCount("/rest/v1/desktop_logins") +
                double_.requestCount("/rest/v1/user_devices"),
            0);

  signIn();
  await(repository_->registerMobileDevice(kDevice));
  ASSERT_EQ(rowsOf("user_devices").size(), 1);
  EXPECT_EQ(rowsOf("user_devices")[0].toObject()["platform"], "android");
  EXPECT_TRUE(await(repository_->createDesktopLogin(kDevice, kUser)));
  seedSession(kUser, now_, now_.addSecs(600));
  EXPECT_TRUE(await(repository_->signOut()).isSuccess());
  EXPECT_FALSE(client_->auth().currentUser());
  EXPECT_TRUE(rowsOf("user_devices").isEmpty());
  EXPECT_TRUE(rowsOf("desktop_logins").isEmpty());
  EXPECT_EQ(rowsOf("desktop_sessions")[0].toObject()["is_active"], false);
}

TEST_F(AuthRepositoryTest, AccountFromTheSignedInUser) {
  EXPECT_EQ(repository_->currentAccount(), std::nullopt);
  signIn();
  const auto account = repository_->currentAccount();
  ASSERT_TRUE(account);
  EXPECT_EQ(account->email, "kim@example.com");
  EXPECT_EQ(account->name, "김철수");
  EXPECT_EQ(account->avatarUrl, "https://a/p.png");
  EXPECT_EQ(account->provider, AuthProvider::kakao);
  for (const auto& [text, provider] : std::vector<std::pair<QString, AuthProvider>>{{"KAKAO", AuthProvider::kakao},
                                                                                    {"google", AuthProvider::google},
                                                                                    {"apple", AuthProvider::google},
                                                                                    {"", AuthProvider::google}}) {
    EXPECT_EQ(authProviderFromString(text), provider) << text.toStdString();
  }
}

}  // namespace
}  // namespace brumelo
