/*
 * Puts a sync state into words, once as a fixed English form of the state and once as the sentence
 * a user reads after a failed pull. The user's sentence is chosen in a set order: a cause given by
 * the ledger, then the counts of refused rows and failed tables, then the message text. A note
 * about changes still waiting to go up is added to whichever sentence was chosen.
 */
#include "features/sync/presentation/sync_ui_state.h"

#include <QLocale>

#include "core/overloaded.h"
#include "features/sync/domain/sync_service.h"
#include "l10n/failure_text.h"

namespace brumelo {

QString toString(const SyncUiState& state) {
  using namespace sync_state;
  // The visitor needs a branch for each alternative of SyncUiState: a state added to the variant
  // without one here does not compile.
  return std::visit(overloaded{
                        [](const Idle&) { return QStringLiteral("SyncUiState.idle()"); },
                        [](const Syncing&) { return QStringLiteral("SyncUiState.syncing()"); },
                        [](const Synced& s) {
                          // Prints the number of pulled rows; a missing result prints 0, just like
                          // a pull that brought nothing.
                          return QStringLiteral("SyncUiState.synced(result: ") +
                                 QString::number(s.result ? s.result->pulled : 0) + QStringLiteral(")");
                        },
                        [](const Error& s) { return QStringLiteral("SyncUiState.error(message: ") + s.message + ")"; },
                    },
                    state);
}

namespace {

QString pullFailureSentence(const sync_state::Error& error, const QWidget* context);

}  // namespace

// A failed pull that leaves changes made here unsent says so: they go up once a sync comes through.
QString failureSentence(const sync_state::Error& error, const QWidget* context) {
  const QString sentence = pullFailureSentence(error, context);
  if (!error.changesWaiting) return sentence;
  // The Korean and English notes begin with a space because they follow a finished sentence;
  // Japanese needs none.
  return sentence + tr3(context,
                        QStringLiteral(" 이 PC에서 바꾼 내용 일부는 동기화가 끝나면 올라가도록 기다리고 있습니다."),
                        QStringLiteral("このPCでの変更の一部は、同期が終わるとアップロードされるよう待機しています。"),
                        QStringLiteral(" Some changes made on this PC are waiting to go up until a sync finishes."));
}

namespace {

QString pullFailureSentence(const sync_state::Error& error, const QWidget* context) {
  // The keys must stay equal to the messages SyncService fails with; it writes "Sync in progress"
  // out itself instead of using kSyncInProgress, so the two texts have to change together.
  static const std::vector<CauseSentence> refusals{
      {{kSyncInProgress},
       {QStringLiteral("이미 동기화하고 있습니다. 끝나면 다시 시도해 주세요."),
        QStringLiteral("すでに同期中です。終わってからもう一度お試しください。"),
        QStringLiteral("A sync is already running. Try again when it has finished.")}},
      {{kEarlierSyncRunning},
       {QStringLiteral("이전 동기화가 아직 끝나지 않았습니다. 잠시 후 다시 동기화해 주세요."),
        QStringLiteral("前回の同期がまだ終わっていません。しばらくしてからもう一度同期してください。"),
        QStringLiteral("The previous sync has not finished yet. Please sync again in a moment.")}}};
  static const Texts failed{QStringLiteral("동기화하지 못했습니다. 잠시 후 다시 시도해 주세요."),
                            QStringLiteral("同期できませんでした。しばらくしてからもう一度お試しください。"),
                            QStringLiteral("Sync did not finish. Please try again in a moment.")};
  if (error.cause != FailureCause::none) {
    // The ledger itself refused: trying again soon would not help.
    return tr3(context, QStringLiteral("동기화하지 못했습니다. "), QStringLiteral("同期できませんでした。"),
               QStringLiteral("Sync did not finish. ")) +
           failureCauseText(error.cause, context);
  }
  // Grouped the same way in all three languages: 1234 becomes "1,234".
  const QString count = QLocale(QLocale::English, QLocale::UnitedStates).toString(error.refusedRows);
  // Must come before the test for refused rows alone, whose sentence says the rest were saved.
  // With 3 refused rows and 1 failed table that would be untrue; with 3 and 0 it holds.
  if (error.refusedRows > 0 && error.failedTables > 0) {
    // Only some of the rest came down: nothing says that it was saved.
    return tr3(context,
               QStringLiteral("받아 온 항목 중 %1개를 가계부에 저장하지 못했고, 받아 오지 못한 항목도 있습니다. "
                              "잠시 후 다시 시도해 주세요."),
               QStringLiteral("受け取った項目のうち%1件を家計簿に保存できず、受け取れなかった項目もあります。"
                              "しばらくしてからもう一度お試しください。"),
               error.refusedRows == 1
                   ? QStringLiteral("%1 synced item could not be stored in the ledger, and some items did not come "
                                    "down. Please try again in a moment.")
                   : QStringLiteral("%1 synced items could not be stored in the ledger, and some items did not come "
                                    "down. Please try again in a moment."))
        .arg(count);
  }
  if (error.refusedRows > 0) {
    return tr3(context, QStringLiteral("받아 온 항목 중 %1개를 가계부에 저장하지 못했습니다. 나머지는 저장했습니다."),
               QStringLiteral("受け取った項目のうち%1件を家計簿に保存できませんでした。ほかの項目は保存しました。"),
               error.refusedRows == 1
                   ? QStringLiteral("%1 synced item could not be stored in the ledger; the rest were saved.")
                   : QStringLiteral("%1 synced items could not be stored in the ledger; the rest were saved."))
        .arg(count);
  }
  // Failed tables without refused rows also end here, for example 0 rows and 2 tables, so their
  // number is not told.
  return causeSentence(error.message, refusals, failed, context);
}

}  // namespace

}  // namespace brumelo
