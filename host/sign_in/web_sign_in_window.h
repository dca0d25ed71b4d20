#pragma once
// The sign-in window on Qt WebEngine: a window of its own with a web view that opens the sign-in
// page and answers the whole address (query and fragment) of the first navigation to the
// callback scheme, whether a server redirect or a script asked for it. The navigation itself is
// refused, so nothing outside the window sees the address. Closing the window first fails the
// call; a second sign-in closes the window of the first, which then fails.
#include <QPointer>

#include "core/platform/sign_in_window.h"

class QWidget;

namespace brumelo {

class SignInPage;

class WebSignInWindow : public SignInWindow {
 public:
  // `parent` is the window the sign-in window stands over (none: a window of its own).
  explicit WebSignInWindow(QWidget* parent = nullptr);
  ~WebSignInWindow() override;

  QCoro::Task<QUrl> signIn(QUrl address, QString callbackScheme) override;

 private:
  QPointer<QWidget> parent_;
  QPointer<SignInPage> open_;
};

}  // namespace brumelo
