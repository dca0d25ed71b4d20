#pragma once
// The state of the sync as the screens see it.
#include <QString>

class QWidget;
#include <memory>
#include <variant>

#include "core/error.h"
#include "features/sync/data/sync_result.h"

namespace brumelo {

namespace sync_state {
struct Idle {
  bool operator==(const Idle&) const = default;
};
struct Syncing {
  // A session's first pull waits for a pull of the session before it to end.
  bool waitingForEarlierSync = false;
  bool operator==(const Syncing&) const = default;
};
// Two synced states are equal when they hold the same result object.
struct Synced {
  std::shared_ptr<const SyncResult> result;
  // The pull the session's start ran, right after the screens read the ledger: when it brought no
  // row there is nothing for them to read again.
  bool atSessionStart = false;
  bool operator==(const Synced&) const = default;

  bool changedNothingShown() const { return atSessionStart && result && result->pulled == 0; }
};
struct Error {
  QString message;
  // Why the ledger refused the pull, when it did (read-only, disk full, ...).
  FailureCause cause = FailureCause::none;
  // Pulled rows that could not be stored; the next pull tries them again.
  int refusedRows = 0;
  // Tables whose rows or deletions did not come down (the next pull reads them again).
  int failedTables = 0;
  // Changes made here wait to go up until a pull brings their tables down whole.
  bool changesWaiting = false;
  bool operator==(const Error&) const = default;
};
}  // namespace sync_state

using SyncUiState = std::variant<sync_state::Idle, sync_state::Syncing, sync_state::Synced, sync_state::Error>;

QString toString(const SyncUiState& state);

// The message of a pull that failed or was refused.
inline const QString kSyncInProgress = QStringLiteral("Sync in progress");

// What the user is told of a failed pull, in the language of `context` (the details are in the
// log).
QString failureSentence(const sync_state::Error& error, const QWidget* context);

}  // namespace brumelo
