#include "features/account/presentation/desktop_session_view_model.h"

namespace brumelo {

DesktopSessionViewModel::DesktopSessionViewModel(DesktopSessionUiState initial)
    : StateHolder<DesktopSessionUiState>(std::move(initial)) {}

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
