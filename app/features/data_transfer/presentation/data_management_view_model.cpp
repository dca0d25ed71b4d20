/*
 * Runs each operation as a coroutine that moves the screen's state from idle to busy and back.
 * setStatus or a progress callback publishes a state with a status text, which makes the model
 * busy, and finish publishes one without it, carrying the message or import result to show. Every
 * operation tests for busy first and takes an alive watch before it suspends; after a suspension
 * it touches the model only once the watch shows that it still exists. Errors thrown on the way
 * end in a log line and an error message.
 */
#include "features/data_transfer/presentation/data_management_view_model.h"

#include "core/async.h"
#include "core/error.h"
#include "core/file_replace.h"
#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"
#include "core/providers/provider_container.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "data/expense_database.h"
#include "data/chunked_work.h"
#include "features/data_transfer/domain/data_export_service.h"
#include "features/data_transfer/domain/expense_data_reset.h"
#include "features/data_transfer/domain/universal_import_service.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/sync/data/sync_push_service.h"
#include "l10n/texts.h"
#include "services/analytics_service.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"
#include "services/ledger_views_reload.h"

#include "l10n/failure_text.h"

#include "services/long_operation_guard.h"

#include "core/currency/currency_providers.h"

#include "core/log_categories.h"

namespace brumelo {

namespace {

const QString kXlsxFilter = QStringLiteral("Excel (*.xlsx)");

// Turns the failure text of replaceFile into an exception, so a file that can't be written reaches
// the caller's catch block like other errors.
void writeWorkbookFile(const QString& path, const QByteArray& bytes) {
  if (const std::optional<QString> failure = replaceFile(path, bytes)) {
    throw AppException(QStringLiteral("FileSystemException: Cannot write file, path = '%1' (%2)").arg(path, *failure));
  }
}

// The save dialogs' titles and the template's message are Korean in Japanese too.
QString koreanOrEnglish(AppLanguage language, const QString& ko, const QString& en) {
  return language == AppLanguage::en ? en : ko;
}

// Call it only inside a catch block: std::current_exception() is null elsewhere. The prefix says
// which operation failed and the error's own sentence follows it.
DataManagementMessage failed(const QString& prefix) {
  return {prefix + errorSentence(std::current_exception()), DataMessageKind::error};
}

}  // namespace

DataManagementViewModel::DataManagementViewModel(DataManagementDependencies dependencies)
    : StateHolder(DataManagementUiState{}), dependencies_(std::move(dependencies)) {}

// Starts from an empty state, so progress, a message or an import result of the state before is
// dropped and not shown twice.
void DataManagementViewModel::setStatus(const QString& text) {
  DataManagementUiState next;
  next.status = text;
  setState(std::move(next));
}

// Without a status the new state is idle, so the same step that shows the outcome lets the next
// operation start. Called with no arguments it ends an operation silently, as after a cancelled
// save dialog.
void DataManagementViewModel::finish(std::optional<DataManagementMessage> message,
                                     std::optional<ImportResult> importResult) {
  DataManagementUiState next;
  next.message = std::move(message);
  next.importResult = std::move(importResult);
  setState(std::move(next));
}

// Read afresh at each call, so the template and the import get the categories of that moment.
QStringList DataManagementViewModel::categoryNames() const {
  QStringList names;
  for (const Category& c : dependencies_.categories->getCategories()) names << c.name;
  return names;
}

QCoro::Task<> DataManagementViewModel::downloadTemplate(AppLanguage language) {
  // No suspension lies between this test and setStatus, so a second click can't slip in between
  // them; the model then stays busy while the save dialog is open.
  if (state().isBusy()) co_return;
  const auto alive = aliveWatch();
  setStatus(Texts{"템플릿 생성 중...", "テンプレート作成中...", "Creating template..."}.in(language));
  const QString failure =
      Texts{"템플릿 생성 실패: ", "テンプレート作成失敗: ", "Template creation failed: "}.in(language);
  try {
    UniversalImportService service(*dependencies_.expenses, *dependencies_.categories,
                                   dependencies_.database->database());
    // The bytes exist before the dialog opens, so a failure to build them is reported without
    // asking for a path first.
    const QByteArray bytes = service.generateTemplateBytes(ImportLocalizedStrings::of(language, categoryNames()));
    auto dialogs = requireService(dependencies_.fileDialogs);
    const std::optional<QString> path =
        co_await dialogs->pickSavePath(koreanOrEnglish(language, "템플릿 파일 저장", "Save template file"),
                                       QStringLiteral("brumelo_template.xlsx"), kXlsxFilter);
    if (expired(alive)) co_return;
    if (!path) {
      finish();
      co_return;
    }
    writeWorkbookFile(*path, bytes);
    finish(DataManagementMessage{koreanOrEnglish(language, "템플릿이 저장되었습니다", "Template saved"),
                                 DataMessageKind::info});
  } catch (...) {
    // Logged before the watch is tested, so the failure is on record even when the page has closed
    // and can't show it.
    qCWarning(lcFiles) << "Template creation failed:" << errorText(std::current_exception());
    if (expired(alive)) co_return;
    finish(failed(failure));
  }
}

QCoro::Task<> DataManagementViewModel::importWorkbook(AppLanguage language) {
  if (state().isBusy()) co_return;
  const auto alive = aliveWatch();
  const QString failure = Texts{"가져오기 오류: ", "取り込みエラー: ", "Import error: "}.in(language);
  try {
    // The model is still idle while this dialog is open, hence the second busy test after it;
    // cancelling needs no finish because no status was set.
    auto dialogs = requireService(dependencies_.fileDialogs);
    // Only what the import reads: the older .xls format is not a zip package.
    const QStringList files = co_await dialogs->pickFiles(QString(), kXlsxFilter, false);
    // A second start while the first dialog was open finds the model busy.
    if (expired(alive) || files.isEmpty() || state().isBusy()) co_return;
    const QString status = Texts{"데이터 가져오는 중...", "データ取り込み中...", "Importing data..."}.in(language);
    setStatus(status);
    // The frame keeps what the import writes through: it outlives this model if the page closes.
    const DataManagementDependencies deps = dependencies_;
    // Closing the window waits for the transaction to end.
    const LongOperationGuard::Hold running(deps.longOperations);
    UniversalImportService service(*deps.expenses, *deps.categories, deps.database->database());
    // Arguments of a co_awaited call are named first: GCC 12 mishandles temporaries there.
    const QString path = files.first();
    const ImportLocalizedStrings texts = ImportLocalizedStrings::of(language, categoryNames());
    // Each report replaces the whole state, so it has to repeat the status: without it the model
    // would look idle halfway and the tiles would be enabled. After 400 of 1,000 rows the state
    // holds the status with saved 400 and total 1,000. The watch is captured because the import
    // can go on after the model is gone.
    const UniversalImportService::Progress progress = [this, alive, status](int saved, int total) {
      if (expired(alive)) return;
      DataManagementUiState next;
      next.status = status;
      next.progress = ImportProgress{saved, total, ProgressRows::imported};
      setState(std::move(next));
    };
    // The status shows before the file is read; a short file is then written in one chunk.
    co_await oneEventLoopTurn();
    const ImportResult result = co_await service.importFromXls(path, texts, progress);
    // Uses the copy in the frame, since the model's own members may be gone here; the import is
    // logged even when its page has closed. The number is that of the row errors, not of the saved
    // rows.
    deps.analytics->logImportData(static_cast<int>(result.rowErrors.size()), result.success);
    if (expired(alive)) co_return;
    // A failed import arrives here too, as a result with success false; the catch block takes only
    // what is thrown.
    finish(std::nullopt, result);
  } catch (...) {
    qCWarning(lcFiles) << "Import error:" << errorText(std::current_exception());
    if (expired(alive)) co_return;
    finish(failed(failure));
  }
}

QCoro::Task<> DataManagementViewModel::exportWorkbook(AppLanguage language) {
  if (state().isBusy()) co_return;
  const auto alive = aliveWatch();
  setStatus(Texts{"데이터 내보내는 중...", "データ書き出し中...", "Exporting data..."}.in(language));
  const QString failure = Texts{"내보내기 실패: ", "書き出し失敗: ", "Export failed: "}.in(language);
  try {
    // Keeps the repository and the category service alive while the export is awaited, should the
    // model go.
    const DataManagementDependencies deps = dependencies_;
    DataExportService service(*deps.expenses, *deps.categories);
    // The workbook is encoded on a worker thread while the window stays alive.
    const ExportLocalizedStrings texts = ExportLocalizedStrings::of(language);
    const QByteArray bytes = co_await service.exportInBackground(texts, deps.currency);
    if (expired(alive)) co_return;
    auto dialogs = requireService(dependencies_.fileDialogs);
    const std::optional<QString> path =
        co_await dialogs->pickSavePath(koreanOrEnglish(language, "엑셀 파일 저장", "Save Excel file"),
                                       QStringLiteral("brumelo_export.xlsx"), kXlsxFilter);
    if (expired(alive)) co_return;
    if (!path) {
      finish();
      co_return;
    }
    writeWorkbookFile(*path, bytes);
    // Reached only after the file is written: a cancelled dialog or a failed write logs no export.
    dependencies_.analytics->logExportData();
    finish(DataManagementMessage{Texts{"내보내기 완료", "書き出し完了", "Export complete"}.in(language),
                                 DataMessageKind::info});
  } catch (...) {
    qCWarning(lcFiles) << "Export failed:" << errorText(std::current_exception());
    if (expired(alive)) co_return;
    finish(failed(failure));
  }
}

QCoro::Task<> DataManagementViewModel::resetData(AppLanguage language) {
  if (state().isBusy()) co_return;
  const auto alive = aliveWatch();
  const QString status = Texts{"데이터 삭제 중...", "データ削除中...", "Deleting data..."}.in(language);
  setStatus(status);
  const QString failure = Texts{"초기화 실패: ", "初期化失敗: ", "Reset failed: "}.in(language);
  try {
    // The frame keeps what the reset writes through: it outlives this model if the page closes.
    const DataManagementDependencies deps = dependencies_;
    // Closing the window waits for the transaction to end.
    const LongOperationGuard::Hold running(deps.longOperations);
    // The status shows before the first rows go.
    co_await oneEventLoopTurn();
    const ResetProgress progress = [this, alive, status](int deleted, int total) {
      if (expired(alive)) return;
      DataManagementUiState next;
      next.status = status;
      next.progress = ImportProgress{deleted, total, ProgressRows::deleted};
      setState(std::move(next));
    };
    co_await resetExpenseData(deps.database->database(), progress);
    if (expired(alive)) co_return;
    // A reset refreshes the readers at once, while an import leaves that to importResultConfirmed,
    // after its result has been read.
    deps.onDataChanged();
    finish(DataManagementMessage{
        Texts{"지출 데이터가 초기화되었습니다", "支出データが初期化されました", "Expense data has been reset"}.in(
            language),
        DataMessageKind::success});
  } catch (...) {
    qCWarning(lcDb) << "Reset failed:" << errorText(std::current_exception());
    if (expired(alive)) co_return;
    finish(failed(failure));
  }
}

void DataManagementViewModel::importResultConfirmed(bool succeeded) {
  if (succeeded) dependencies_.onDataChanged();
}

// `container` must outlive the model, because onDataChanged keeps a plain pointer to it. The
// currency is read once, here, and exports use that kind for the life of the model.
std::shared_ptr<DataManagementViewModel> makeDataManagementViewModel(ProviderContainer& container) {
  ProviderContainer* root = &container;
  // Held weakly, so the model doesn't keep the push service alive; once it is gone syncsWithPhone
  // answers false.
  const std::weak_ptr<SyncPushService> push = container.read(syncPushServiceProvider);
  return std::make_shared<DataManagementViewModel>(DataManagementDependencies{
      .expenses = container.read(expenseRepositoryProvider),
      .categories = container.read(categoryServiceProvider),
      .database = container.read(expenseDatabaseProvider),
      .fileDialogs = container.read(fileDialogServiceProvider),
      .analytics = container.read(analyticsServiceProvider),
      .longOperations = container.read(longOperationGuardProvider),
      .currency = container.read(currencyConfigProvider).kind(),
      .onDataChanged =
          [root] {
            notifyExpenseDataChanged(*root);
            requestLedgerViewsReload(*root);
          },
      .syncsWithPhone =
          [push] {
            const std::shared_ptr<SyncPushService> service = push.lock();
            return service != nullptr && service->isSessionActive();
          },
  });
}

}  // namespace brumelo
