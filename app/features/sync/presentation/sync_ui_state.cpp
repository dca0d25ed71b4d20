#include "features/sync/presentation/sync_ui_state.h"

#include "core/overloaded.h"
#include "l10n/texts.h"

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

QString failureSentence(const sync_state::Error& error, const QWidget* context) {
  if (error.message == kSyncInProgress) {
    return tr3(context, QStringLiteral("이미 동기화하고 있습니다. 끝나면 다시 시도해 주세요."),
               QStringLiteral("すでに同期中です。終わってからもう一度お試しください。"),
               QStringLiteral("A sync is already running. Try again when it has finished."));
  }
  return tr3(context, QStringLiteral("동기화하지 못했습니다. 잠시 후 다시 시도해 주세요."),
             QStringLiteral("同期できませんでした。しばらくしてからもう一度お試しください。"),
             QStringLiteral("Sync did not finish. Please try again in a moment."));
}

}  // namespace brumelo
