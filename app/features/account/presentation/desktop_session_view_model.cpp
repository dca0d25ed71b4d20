#include "features/account/presentation/desktop_session_view_model.h"

namespace brumelo {

DesktopSessionViewModel::DesktopSessionViewModel(DesktopSessionUiState initial)
    : StateHolder<DesktopSessionUiState>(std::move(initial)) {}

// Filled in by the account work.
QCoro::Task<> DesktopSessionViewModel::signInWithGoogle() { co_return; }
QCoro::Task<> DesktopSessionViewModel::signInWithKakao() { co_return; }
QCoro::Task<> DesktopSessionViewModel::generateActivationCode() { co_return; }
void DesktopSessionViewModel::cancelActivation() {}
QCoro::Task<bool> DesktopSessionViewModel::extendSession() { co_return false; }
QCoro::Task<> DesktopSessionViewModel::logout() { co_return; }

void DesktopSessionViewModel::cancelOAuth() {
  if (!isOAuthInProgress_) return;
  isOAuthInProgress_ = false;
  setState(desktop_session::NeedsLogin{});
}

DesktopSessionUiState initialDesktopSessionState() {
  auto session = std::make_shared<DesktopSessionEntity>();
  session->id = QStringLiteral("local");
  session->startedAt = QDateTime::currentDateTime();
  session->expiresAt = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
  return desktop_session::Active{std::move(session)};
}

}  // namespace brumelo
