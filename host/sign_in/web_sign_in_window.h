#pragma once
// The sign-in window on Qt WebEngine: a window of its own with a web view that opens the sign-in
// page and answers the whole address (query and fragment) of the first navigation of the page
// itself to the callback scheme, whether a server redirect or the page's script asked for it. The
// navigation is refused, so nothing outside the window sees the address; the same address asked
// for by a frame inside the page or by a resource (an image, a script's request) is refused and
// logged and answers nothing. The page's console lines never reach the log. Closing the window
// first (Esc included) or a cancel fails the call as closed, a page that cannot be loaded as
// unreachable (the engine's error page never shows); a second sign-in closes the window of the
// first, which then fails.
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
  void cancel() override;

 private:
  QPointer<QWidget> parent_;
  QPointer<SignInPage> open_;
};

}  // namespace brumelo
