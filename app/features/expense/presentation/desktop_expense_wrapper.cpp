/*
 * Connects the filter and result panels to one view model and runs the tab's dialogs, page visits
 * and export as coroutines. A panel callback either calls the view model directly or starts a
 * coroutine through runGuarded; state changes come back through the listener, and showState hands
 * them to both panels. The widget can be destroyed while a coroutine waits, so each one holds a
 * QPointer to it and tests that before using the widget again.
 */
#include "features/expense/presentation/desktop_expense_wrapper.h"

#include <QCoroFuture>
#include <QHBoxLayout>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "core/async.h"
#include "core/router/focus_return.h"
#include "core/calendar.h"
#include "core/error.h"
#include "core/file_replace.h"
#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"
#include "features/expense/presentation/expense_export_sheet.h"
#include "features/expense/presentation/expense_filter_panel.h"
#include "features/expense/presentation/expense_result_panel.h"
#include "features/expense/presentation/expense_table_style.h"
#include "features/expense/presentation/expense_table_view_model.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "services/category_service.h"
#include "theme/theme_metrics.h"
#include "widgets/message_bar.h"

namespace brumelo {

QString bulkDeleteFailureText(int deleted, int failed) {
  return QString::number(deleted) + QStringLiteral("건 삭제, ") + QString::number(failed) + QStringLiteral("건 실패");
}

DesktopExpenseWrapper::DesktopExpenseWrapper(std::shared_ptr<ExpenseTableViewModel> viewModel,
                                             ExpenseTableServices services, ExpenseTableNavigation navigation,
                                             QWidget* parent)
    : QWidget(parent),
      viewModel_(std::move(viewModel)),
      services_(std::move(services)),
      navigation_(std::move(navigation)),
      pickRange_(&DateRangePickerDialog::pick),
      confirm_(&ConfirmDialog::ask),
      encode_(&encodeExpenseExport) {
  setObjectName(QStringLiteral("DesktopExpenseWrapper"));
  // The callback captures `this`, so the destructor must remove it: the view model is shared and
  // may outlive the widget. The arguments are ignored because showState reads the state from the
  // view model.
  listener_ = viewModel_->addListener([this](const ExpenseTableState&, const ExpenseTableState&) { showState(); });
  // A raw pointer for the callbacks below; viewModel_ holds the share that keeps it valid.
  ExpenseTableViewModel* vm = viewModel_.get();

  // Plain filter changes go straight to the view model. Only the custom range has to wait for a
  // dialog, so it starts a coroutine.
  filters_ = new ExpenseFilterPanel({
                                        .searchTextChanged = [vm](const QString& text) { vm->setSearchText(text); },
                                        .toggleCategory = [vm](const QString& id) { vm->toggleCategory(id); },
                                        .clearCategories = [vm] { vm->clearCategories(); },
                                        .choosePeriod = [vm](PeriodFilter period) { vm->choosePeriod(period); },
                                        .pickCustomRange = [this] { runGuarded(pickCustomRange()); },
                                        .chooseSort = [vm](SortOption option) { vm->chooseSort(option); },
                                        .reset = [vm] { vm->resetFilters(); },
                                    },
                                    this);
  results_ = new ExpenseResultPanel(services_.categories, vm->state().formatter,
                                    {
                                        .exportToExcel = [this] { runGuarded(exportToExcel()); },
                                        .openExpense = [this](qint64 id) { runGuarded(openExpense(id)); },
                                        .deleteExpense = [this](qint64 id) { runGuarded(confirmDeleteExpense(id)); },
                                        .toggleSelectMode = [vm] { vm->toggleSelectMode(); },
                                        .toggleSelection = [vm](qint64 id) { vm->toggleSelection(id); },
                                        .selectAll = [vm] { vm->selectAll(); },
                                        .deleteSelected = [this] { runGuarded(deleteSelectedExpenses()); },
                                        .retry = [vm] { runGuarded(vm->performSearch()); },
                                    },
                                    this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl);
  layout->setSpacing(Metrics::spaceXl);
  layout->addWidget(filters_);
  layout->addWidget(results_, 1);
  setTabOrder(filters_, results_);
  // Fills the panels with the state that already exists, without waiting for a change to reach the
  // listener.
  showState();
}

void DesktopExpenseWrapper::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt sends a show event each time the tab comes back; the flag keeps start() to the first one.
  if (started_) return;
  started_ = true;
  runGuarded(viewModel().start());
}

DesktopExpenseWrapper::~DesktopExpenseWrapper() { viewModel_->removeListener(listener_); }

void DesktopExpenseWrapper::showState() {
  // The listener is registered before the panels are created, so a change reported during
  // construction would find null pointers here.
  if (!filters_ || !results_) return;
  const ExpenseTableState& state = viewModel().state();
  // The table hides under the focus when its last row goes (a delete, a narrower search): the
  // focus stays in the tab, on its first control, rather than passing on to the rail.
  const FocusKeeper keep(this);
  filters_->setState(state);
  results_->setFormatter(state.formatter);
  results_->setState(state);
}

DateRangeRequest DesktopExpenseWrapper::customRangeRequest() const {
  const ExpenseTableState& state = viewModel().state();
  const QDate today = viewModel().now().toLocalTime().date();
  // Each end falls back on its own when no custom date is set. On 31 March the picker then opens
  // with 1 March to 31 March, and later days can be picked up to the end of the current month.
  return {
      .firstDate = QDate(2020, 1, 1),
      .lastDate = calendar::lastDayOfMonth(today.year(), today.month()),
      .initialStart = state.customStartDate ? state.customStartDate->date() : today.addDays(-30),
      .initialEnd = state.customEndDate ? state.customEndDate->date() : today,
      .locale = QLocale(AppLocalizations::of(this).languageCode()),
  };
}

QCoro::Task<> DesktopExpenseWrapper::pickCustomRange() {
  QPointer<DesktopExpenseWrapper> self(this);
  // Arguments of a co_awaited call are named first: GCC 12 mishandles temporaries there.
  const DateRangeRequest request = customRangeRequest();
  const DateRangeAnswer answer = co_await pickRange_(this, request);
  // Without an answer the current period filter stays as it was.
  if (!self || !answer) co_return;
  // Both dates are passed as the start of their day, so the second value is the beginning of the
  // last day, not its end.
  viewModel().chooseCustomRange(calendar::startOfDay(answer->first), calendar::startOfDay(answer->second));
}

QCoro::Task<> DesktopExpenseWrapper::openExpense(qint64 id) {
  QPointer<DesktopExpenseWrapper> self(this);
  const QString location = QStringLiteral("/expense/") + QString::number(id);
  const QVariant changed = co_await navigation_.push(location);
  // A page that closes without a result gives an invalid QVariant, which reads as false, so the
  // search is repeated only after a page answers true.
  if (!self || !changed.toBool()) co_return;
  co_await viewModel().performSearch();
}

QCoro::Task<> DesktopExpenseWrapper::confirmDeleteExpense(qint64 id) {
  QPointer<DesktopExpenseWrapper> self(this);
  const ConfirmRequest request = deleteExpenseRequest(this);
  const std::optional<bool> yes = co_await confirm_(this, request);
  // Comparing with true also stops on an empty optional, so a dialog closed without an answer
  // counts as a no.
  if (!self || yes != true) co_return;
  co_await viewModel().deleteExpense(id);
}

QCoro::Task<> DesktopExpenseWrapper::deleteSelectedExpenses() {
  // The count serves the early exit and the dialog's wording; it is not passed on to
  // deleteSelected.
  const int count = static_cast<int>(viewModel().state().selectedIds.size());
  if (count == 0) co_return;
  QPointer<DesktopExpenseWrapper> self(this);
  const QString n = QString::number(count);
  const ConfirmRequest request{tr3(this, "삭제", "削除", "Delete"),
                               QStringLiteral("선택한 ") + n + QStringLiteral("건의 지출을 삭제하시겠습니까?"),
                               tr3(this, "취소", "キャンセル", "Cancel"), n + QStringLiteral("건 삭제")};
  const std::optional<bool> yes = co_await confirm_(this, request);
  if (!self || yes != true) co_return;
  const BulkDeleteOutcome outcome = co_await viewModel().deleteSelected();
  if (!self) co_return;
  // Only failures bring up a message here; a deletion that succeeds in full shows none.
  if (outcome.failed > 0) MessageBar::show(this, bulkDeleteFailureText(outcome.deleted, outcome.failed));
}

QCoro::Task<> DesktopExpenseWrapper::exportToExcel() {
  // A request made while an export is running ends here. The flag is set below before the first
  // co_await, so no second call on this thread can slip in between the test and the set.
  if (viewModel().state().searchResults.isEmpty() || viewModel().state().isExporting) co_return;
  QPointer<DesktopExpenseWrapper> self(this);
  const AppLocalizations& language = AppLocalizations::of(this);
  viewModel().setExporting(true);
  // Declared outside the try so that the handlers only note the text; the widget test, the flag
  // and the message then follow once, in common code at the end.
  QString failure;
  try {
    const std::vector<Category> categories = services_.categories->getCategories();
    // A list of its own, taken before any wait, so a search that finishes during the export does
    // not change the rows being written.
    const std::vector<Expense> rows = viewModel().state().searchResults.toList();
    const CurrencyKind currency = viewModel().state().formatter.config().kind();
    // Encoding a long list takes a while and needs no ledger: it runs on a worker thread.
    QFuture<std::optional<QByteArray>> encoding = QtConcurrent::run(
        [encode = encode_, sheet = expenseExportSheet(rows, categories, language, currency)] { return encode(sheet); });
    const std::optional<QByteArray> bytes = co_await encoding;
    if (!self) co_return;
    // Joins the failure path through the handler below, as a failed file write does.
    if (!bytes) throw AppException(QStringLiteral("파일 생성 실패"));
    const QString title = expenseExportDialogTitle(language);
    const QString fileName = expenseExportFileName(viewModel().now());
    const QString filter = QStringLiteral("Excel (*.xlsx)");
    // The local shared_ptr keeps the dialog service alive while the coroutine waits for a path.
    std::shared_ptr<FileDialogService> dialogs = requireService(services_.fileDialogs);
    const std::optional<QString> path = co_await dialogs->pickSavePath(title, fileName, filter);
    if (!self) co_return;
    // Cancelling the save dialog is not an error: no message appears, and the flag is cleared so
    // that the check at the top lets the next export through.
    if (!path) {
      viewModel().setExporting(false);
      co_return;
    }
    // A returned text means that the write failed and says why; an empty optional means success.
    if (const std::optional<QString> saveFailure = replaceFile(*path, *bytes)) throw AppException(*saveFailure);
    viewModel().setExporting(false);
    MessageBar::show(this, expenseExportSavedText(viewModel().state().searchResults.size(), language),
                     MessageBar::Kind::success);
    co_return;
  } catch (const AppException& error) {
    failure = error.message();
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (!self) co_return;
  viewModel().setExporting(false);
  MessageBar::show(this, expenseExportFailedText(failure, language), MessageBar::Kind::failure);
}

}  // namespace brumelo

#include "moc_desktop_expense_wrapper.cpp"
