#pragma once
// A sign-in window for tests: records the address it was opened with and answers what `answer`
// makes of it; no answer behaves as a window the user closed, or as a page that cannot be reached
// when `unreachable` is set. Counts the cancels it is asked for.
#include <QCoroTask>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

#include "core/platform/sign_in_window.h"

namespace brumelo::test {

class FakeSignInWindow : public SignInWindow {
 public:
  QCoro::Task<QUrl> signIn(QUrl address, QString callbackScheme) override {
    addresses.append(address);
    scheme = callbackScheme;
    if (unreachable) {
      throw SignInWindowError(SignInWindowError::Kind::unreachable, QStringLiteral("The sign-in page could not be reached"));
    }
    if (!answer) throw SignInWindowError(SignInWindowError::Kind::closed, QStringLiteral("The sign-in window was closed"));
    co_return answer(address);
  }
  void cancel() override { ++cancels; }

  // The state the sign-in address carries, as the sign-in page hands it back.
  static QString stateOf(const QUrl& address) {
    return QUrlQuery(address).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
  }

  std::function<QUrl(const QUrl&)> answer;
  bool unreachable = false;
  QList<QUrl> addresses;
  QString scheme;
  int cancels = 0;
};

}  // namespace brumelo::test
