// The sign-in window on a real web engine, offscreen, against pages served on 127.0.0.1.
#include <QApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/error.h"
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

TEST_F(WebSignInWindowTest, ClosingTheWindowFirstFailsTheSignIn) {
  WebSignInWindow window;
  QCoro::Task<QUrl> signIn = window.signIn(page(QStringLiteral("/stay")), QStringLiteral("brumelo"));
  QWidget* shown = openWindow();
  ASSERT_NE(shown, nullptr);
  shown->close();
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
}

}  // namespace
}  // namespace brumelo
