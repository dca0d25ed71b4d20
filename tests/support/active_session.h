#pragma once
// A PC session that is active from the start and never ends, for tests of the main application
// that do not go through the login gate.
#include <QDate>
#include <QDateTime>
#include <memory>

#include "core/providers/provider_container.h"
#include "features/account/data/desktop_session_entity.h"
#include "features/account/presentation/desktop_session_view_model.h"

namespace brumelo::test {

// The state of such a session.
inline DesktopSessionUiState activeSession() {
  auto session = std::make_shared<DesktopSessionEntity>();
  session->id = QStringLiteral("1");
  session->expiresAt = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
  return desktop_session::Active{std::move(session)};
}

inline Override activeSessionOverride() {
  return desktopSessionViewModelProvider.overrideWithValue(std::make_shared<DesktopSessionViewModel>(activeSession()));
}

}  // namespace brumelo::test
