#pragma once
// The sign-in window: opens a sign-in page inside the application and answers the whole address
// (query and fragment included) of the first top-level navigation of its page to the application's
// own scheme, which the window catches itself, so the scheme needs no registration with the
// system. A request for that scheme from anything else on the page (a frame inside it, an image, a
// script's request) is refused and logged. Closing the window first, a page that cannot be
// reached, or a machine without a web view, fails the call.
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include "core/error.h"
#include "core/platform/platform_services.h"

namespace brumelo {

// Why a sign-in window ended without a callback address.
class SignInWindowError : public AppException {
 public:
  enum class Kind {
    closed,       // the user closed the window (or Esc, or a cancel), or another sign-in replaced it
    unreachable,  // the page could not be loaded: no connection to its server
  };
  SignInWindowError(Kind kind, const QString& message) : AppException(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class SignInWindow {
 public:
  virtual ~SignInWindow() = default;
  // The callback address; throws SignInWindowError when the window ends first, AppException when
  // it cannot open.
  virtual QCoro::Task<QUrl> signIn(QUrl address, QString callbackScheme) = 0;
  // Ends the running sign-in, if any, as if its window were closed, and closes the window.
  virtual void cancel() {}
};

// The part of an address that the log may keep: its scheme and host (never a user, a path, a
// query or a fragment, which may carry a code or tokens).
inline QString addressForLog(const QUrl& address) { return address.scheme() + QStringLiteral("://") + address.host(); }

inline const PlatformServiceProvider<SignInWindow> signInWindowProvider{"signInWindowProvider",
                                                                        registeredService<SignInWindow>};

}  // namespace brumelo
