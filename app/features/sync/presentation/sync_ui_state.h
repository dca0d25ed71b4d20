#pragma once
// The state of the sync as the screens see it.
#include <QString>
#include <memory>
#include <variant>

#include "features/sync/data/sync_result.h"

namespace brumelo {

namespace sync_state {
struct Idle {
  bool operator==(const Idle&) const = default;
};
struct Syncing {
  bool operator==(const Syncing&) const = default;
};
// Two synced states are equal when they hold the same result object.
struct Synced {
  std::shared_ptr<const SyncResult> result;
  bool operator==(const Synced&) const = default;
};
struct Error {
  QString message;
  bool operator==(const Error&) const = default;
};
}  // namespace sync_state

using SyncUiState = std::variant<sync_state::Idle, sync_state::Syncing, sync_state::Synced, sync_state::Error>;

QString toString(const SyncUiState& state);

}  // namespace brumelo
