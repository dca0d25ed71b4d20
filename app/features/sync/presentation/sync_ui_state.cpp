#include "features/sync/presentation/sync_ui_state.h"

#include "core/overloaded.h"

namespace brumelo {

QString toString(const SyncUiState& state) {
  using namespace sync_state;
  return std::visit(overloaded{
                        [](const Idle&) { return QStringLiteral("SyncUiState.idle()"); },
                        [](const Syncing&) { return QStringLiteral("SyncUiState.syncing()"); },
                        [](const Synced& s) {
                          return QStringLiteral("SyncUiState.synced(result: ") +
                                 QString::number(s.result ? s.result->pulled : 0) + QStringLiteral(")");
                        },
                        [](const Error& s) { return QStringLiteral("SyncUiState.error(message: ") + s.message + ")"; },
                    },
                    state);
}

}  // namespace brumelo
