#pragma once
// An authentication event and the session after it.
#include <optional>

#include "core/backend/auth_session.h"

namespace brumelo {

enum class AuthChangeEvent { InitialSession, SignedIn, SignedOut, TokenRefreshed, UserUpdated };

struct AuthState {
  AuthChangeEvent event;
  std::optional<AuthSession> session;  // none after a sign-out, or at start without a kept session
};

}  // namespace brumelo
