#pragma once
// A sign-in window for tests: records the address it was opened with and answers what `answer`
// makes of it; no answer behaves as a window the user closed.
#include <QCoroTask>
#include <QUrl>
#include <functional>

#include "core/error.h"
#include "core/platform/sign_in_window.h"

namespace brumelo::test {

class FakeSignInWindow : public SignInWindow {
 public:
  QCoro::Task<QUrl> signIn(QUrl address, QString callbackScheme) override {
    addresses.append(address);
    scheme = callbackScheme;
    if (!answer) throw AppException(QStringLiteral("The sign-in window was closed"));
    co_return answer(address);
  }

  std::function<QUrl(const QUrl&)> answer;
  QList<QUrl> addresses;
  QString scheme;
};

}  // namespace brumelo::test
