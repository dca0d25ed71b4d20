#pragma once
// This PC's session row on the backend: whose it is, for which installation, when the backend made
// it and when it ends.
#include <QDateTime>
#include <QString>
#include <algorithm>

namespace brumelo {

struct DesktopSessionEntity {
  QString id;  // the row's id as text; empty when the row has none
  QString userId;
  QString deviceId;
  QDateTime createdAt;
  QDateTime expiresAt;

  // After the expiry; a session that ends exactly now has not yet expired.
  bool isExpired(const QDateTime& now) const { return now > expiresAt; }
  // Whole minutes from `now` to the expiry, truncated, clamped to 0..9999.
  int remainingMinutes(const QDateTime& now) const {
    const qint64 seconds = now.secsTo(expiresAt);
    return static_cast<int>(std::clamp<qint64>(seconds / 60, 0, 9999));
  }
};

}  // namespace brumelo
