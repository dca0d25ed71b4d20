/*
 * Turns a PC session state into one line of text by visiting the variant with one lambda for each
 * alternative.
 */
#include "features/account/presentation/desktop_session_ui_state.h"

#include "core/overloaded.h"

namespace brumelo {

QString toString(const DesktopSessionUiState& state) {
  using namespace desktop_session;
  // No lambda here takes just anything, so an alternative added to the variant does not compile
  // until it gets its own text.
  return std::visit(
      overloaded{
          [](const Loading&) { return QStringLiteral("DesktopSessionUiState.loading()"); },
          [](const NeedsLogin& s) {
            // The failure is printed as its enum number, and left out when there is none.
            if (s.failure == SignInFailure::none) return QStringLiteral("DesktopSessionUiState.needsLogin()");
            return QStringLiteral("DesktopSessionUiState.needsLogin(failure: %1)").arg(int(s.failure));
          },
          [](const WaitingForApproval& s) {
            return QStringLiteral("DesktopSessionUiState.waitingForApproval(pairingCode: ") + s.pairingCode +
                   QStringLiteral(", expiresAt: ") + s.expiresAt.toString(Qt::ISODateWithMs) + QStringLiteral(")");
          },
          [](const NeedsActivation&) { return QStringLiteral("DesktopSessionUiState.needsActivation()"); },
          [](const WaitingForActivation&) { return QStringLiteral("DesktopSessionUiState.waitingForActivation()"); },
          [](const Active& s) {
            // An Active state may hold a null session pointer, so it is tested before its id is
            // read.
            return QStringLiteral("DesktopSessionUiState.active(session: ") +
                   (s.session ? s.session->id : QStringLiteral("null")) + QStringLiteral(")");
          },
          [](const Error& s) { return QStringLiteral("DesktopSessionUiState.error(message: ") + s.message + ")"; },
      },
      state);
}

}  // namespace brumelo
