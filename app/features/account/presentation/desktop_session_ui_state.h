#pragma once
// The PC session's state, the one value that gates the whole app.
#include <QDateTime>
#include <QString>
#include <memory>
#include <variant>

#include "features/account/data/account_values.h"
#include "features/account/data/desktop_session_entity.h"

namespace brumelo {

namespace desktop_session {
struct Loading {
  bool operator==(const Loading&) const = default;
};
// `failure`: why the last browser sign-in ended without a session, told under the sign-in buttons.
struct NeedsLogin {
  SignInFailure failure = SignInFailure::none;
  bool operator==(const NeedsLogin&) const = default;
};
struct WaitingForApproval {
  QString pairingCode;
  QDateTime expiresAt;
  bool operator==(const WaitingForApproval&) const = default;
};
struct NeedsActivation {
  bool operator==(const NeedsActivation&) const = default;
};
struct WaitingForActivation {
  bool operator==(const WaitingForActivation&) const = default;
};
// The session entity compares by identity: every new entity makes a new state.
struct Active {
  std::shared_ptr<const DesktopSessionEntity> session;
  bool operator==(const Active&) const = default;
};
struct Error {
  QString message;
  bool operator==(const Error&) const = default;
};
}  // namespace desktop_session

using DesktopSessionUiState =
    std::variant<desktop_session::Loading, desktop_session::NeedsLogin, desktop_session::WaitingForApproval,
                 desktop_session::NeedsActivation, desktop_session::WaitingForActivation, desktop_session::Active,
                 desktop_session::Error>;

QString toString(const DesktopSessionUiState& state);

}  // namespace brumelo
