#pragma once
// The PC session granted by the backend: when it started and when it ends.
#include <QDateTime>
#include <QString>
#include <algorithm>

namespace brumelo {

struct DesktopSessionEntity {
  QString id;
  QDateTime startedAt;
  QDateTime expiresAt;

  // Whole minutes from `now` to the expiry, truncated, clamped to 0..9999.
  int remainingMinutes(const QDateTime& now) const {
    const qint64 seconds = now.secsTo(expiresAt);
    return static_cast<int>(std::clamp<qint64>(seconds / 60, 0, 9999));
  }
};

}  // namespace brumelo
