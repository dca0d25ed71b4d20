/*
 * Converts the sync bookkeeping between its struct and a ledger row, with an absent time or user
 * held as NULL in the row and as an unset or empty field in the struct.
 */
#include "features/sync/data/sync_meta.h"

#include "core/error.h"
#include "core/time_text.h"

namespace brumelo {

Row SyncMeta::toMap() const {
  return Row{{QStringLiteral("id"), 1},
             {QStringLiteral("last_sync_at"), lastSyncAt ? SqlValue(formatTimeText(*lastSyncAt)) : SqlValue()},
             {QStringLiteral("last_sync_version"), static_cast<long long>(lastSyncVersion)},
             {QStringLiteral("sync_user_id"), syncUserId.isEmpty() ? SqlValue() : SqlValue(syncUserId)}};
}

SyncMeta SyncMeta::fromMap(const Row& row) {
  SyncMeta meta;
  const SqlValue at = row.value(QStringLiteral("last_sync_at"));
  // NULL, or a column the row lacks if value() gives null for it, must skip the parse: it means no
  // pull has been recorded.
  if (!at.isNull()) meta.lastSyncAt = parseStoredTime(at);
  meta.lastSyncVersion = integerColumnOrZero(row, QStringLiteral("last_sync_version"));
  const SqlValue user = row.value(QStringLiteral("sync_user_id"));
  if (!user.isNull()) {
    // Checked before the dereference below, since text() holds nothing for a value of another
    // kind.
    if (!user.isText()) throw AppException(QStringLiteral("sync_user_id is not text"));
    meta.syncUserId = *user.text();
  }
  return meta;
}

}  // namespace brumelo
