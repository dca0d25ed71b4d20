#pragma once
// The sign-in window: opens a sign-in page inside the application and answers the whole address
// (query and fragment included) of the first navigation to the application's own scheme, which
// the window catches itself, so the scheme needs no registration with the system. Closing the
// window first, or a machine without a web view, fails the call.
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include "core/platform/platform_services.h"

namespace brumelo {

class SignInWindow {
 public:
  virtual ~SignInWindow() = default;
  // The callback address; throws AppException when the window was closed first or cannot open.
  virtual QCoro::Task<QUrl> signIn(QUrl address, QString callbackScheme) = 0;
};

inline const PlatformServiceProvider<SignInWindow> signInWindowProvider{"signInWindowProvider",
                                                                        registeredService<SignInWindow>};

}  // namespace brumelo
