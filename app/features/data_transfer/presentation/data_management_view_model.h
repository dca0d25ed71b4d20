#pragma once
// The operations of the data management screen: the import template, an import, an export of all
// expenses and the reset of the expense data. One runs at a time; texts are in the language each
// operation is given.
#include <QCoroTask>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/providers/state_holder.h"
#include "features/data_transfer/presentation/data_management_ui_state.h"
#include "core/currency/currency_config.h"
#include "l10n/app_localizations.h"

namespace brumelo {

class AnalyticsService;
class CategoryService;
class ExpenseDatabase;
class ExpenseRepository;
class FileDialogService;
class LongOperationGuard;
class ProviderContainer;

struct DataManagementDependencies {
  std::shared_ptr<ExpenseRepository> expenses;
  std::shared_ptr<CategoryService> categories;
  std::shared_ptr<ExpenseDatabase> database;
  std::shared_ptr<FileDialogService> fileDialogs;  // none: each operation that needs it fails
  std::shared_ptr<AnalyticsService> analytics;
  // Held while an import or a reset writes, so closing the window waits for its transaction to end.
  std::shared_ptr<LongOperationGuard> longOperations;
  CurrencyKind currency = CurrencyKind::krw;  // amounts with cents are exported with them
  // Runs after data changed: the readers of the ledger reload.
  std::function<void()> onDataChanged;
  // Whether the PC session is active, so the ledger syncs with the phone; none: it never does.
  std::function<bool()> syncsWithPhone;
};

class DataManagementViewModel : public StateHolder<DataManagementUiState> {
 public:
  explicit DataManagementViewModel(DataManagementDependencies dependencies);

  QCoro::Task<> downloadTemplate(AppLanguage language);
  QCoro::Task<> importWorkbook(AppLanguage language);
  QCoro::Task<> exportWorkbook(AppLanguage language);
  // Deletes the expense data of the five ledger tables, all or none, in chunks with progress.
  QCoro::Task<> resetData(AppLanguage language);
  // The user closed an import's result: a successful import refreshes the data readers.
  void importResultConfirmed(bool succeeded);
  // A reset deletes on this PC alone: while this is true the phone keeps its copies, and the next
  // sync brings them back, which the reset's confirmation says.
  bool syncsWithPhone() const { return dependencies_.syncsWithPhone && dependencies_.syncsWithPhone(); }

 private:
  void setStatus(const QString& text);
  void finish(std::optional<DataManagementMessage> message = std::nullopt,
              std::optional<ImportResult> importResult = std::nullopt);
  QStringList categoryNames() const;

  DataManagementDependencies dependencies_;
};

// The view model over the ledger and services of `container`.
std::shared_ptr<DataManagementViewModel> makeDataManagementViewModel(ProviderContainer& container);

}  // namespace brumelo
