#pragma once
// The sync bookkeeping row (sync_meta, id 1): when the last pull ended, the highest sync_version
// seen (the watermark of incremental pulls) and the user whose rows the ledger holds.
#include <QDateTime>
#include <QString>
#include <optional>

#include "core/row.h"

namespace brumelo {

struct SyncMeta {
  std::optional<QDateTime> lastSyncAt;
  qint64 lastSyncVersion = 0;
  QString syncUserId;  // empty: none

  Row toMap() const;
  // Throws AppException when a value has the wrong kind or the time does not parse.
  static SyncMeta fromMap(const Row& row);
  bool operator==(const SyncMeta&) const = default;
};

}  // namespace brumelo
