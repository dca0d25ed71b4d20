/*
 * Keeps the fixed-expense list in one of three states: loading, loaded or error. Construction and
 * the load intent run a full load, which reads list, total and categories and ends in Loaded or
 * Error. Toggling and deleting work from a loaded state only: they take a snapshot of it, write
 * through the service, then either read list and total again into that snapshot or publish the
 * snapshot unchanged. Through onIntent their outcome is dropped; a direct call returns it.
 */
#include "features/fixed_expense/presentation/fixed_expense_settings_view_model.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/overloaded.h"
#include "core/providers/provider_container.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "services/category_service.h"
#include "l10n/failure_text.h"

namespace brumelo {

namespace fs = fixed_expense_settings;

namespace {

// There is no generic handler, so a new intent has to be named here, as well as handled in
// onIntent, before the code compiles.
QString settingsIntentName(const FixedExpenseSettingsIntent& intent) {
  return std::visit(overloaded{
                        [](const fs::LoadFixedExpenses&) { return QStringLiteral("LoadFixedExpenses"); },
                        [](const fs::ToggleFixedExpenseActive&) { return QStringLiteral("ToggleFixedExpenseActive"); },
                        [](const fs::DeleteFixedExpense&) { return QStringLiteral("DeleteFixedExpense"); },
                        [](const fs::ClearInput&) { return QStringLiteral("ClearInput"); },
                    },
                    intent);
}

void settingsWarn(const QString& line) { logWarning(lcFixedExpenseVM(), QStringLiteral("[FixedExpenseVM] ") + line); }

}  // namespace

std::shared_ptr<FixedExpenseSettingsViewModel> makeFixedExpenseSettingsViewModel(ProviderContainer& container) {
  std::shared_ptr<CategoryService> categories = container.read(categoryServiceProvider);
  // The lambda holds its own shared_ptr, so the category service lives as long as the view model
  // that calls it; the container itself is not kept.
  return std::make_shared<FixedExpenseSettingsViewModel>(container.read(fixedExpenseServiceProvider),
                                                         [categories] { return categories->getCategories(); });
}

FixedExpenseSettingsViewModel::FixedExpenseSettingsViewModel(std::shared_ptr<FixedExpenseService> service,
                                                             CategoryLoader loadCategories)
    : StateHolder<FixedExpenseSettingsUiState>(fs::Loading{}),
      service_(std::move(service)),
      loadCategories_(std::move(loadCategories)) {
  // Runs after both members are initialized, since it calls them. When the constructor returns,
  // the state is already Loaded or Error.
  load();
}

void FixedExpenseSettingsViewModel::onIntent(const FixedExpenseSettingsIntent& intent) {
  // Logs which intent came, without the id it carries.
  logLine(lcFixedExpenseVM(), QStringLiteral("[FixedExpenseVM] onIntent 호출: ") + settingsIntentName(intent));
  std::visit(overloaded{
                 [&](const fs::LoadFixedExpenses&) { load(); },
                 [&](const fs::ToggleFixedExpenseActive& i) {
                   // A failure is logged and the list shown as stored; a caller that reports it
                   // to the user calls toggleActive itself.
                   discardResult(toggleActive(i.id));
                 },
                 [&](const fs::DeleteFixedExpense& i) {
                   // A failure is logged and the list shown again; a caller that reports it to
                   // the user calls deleteFixedExpense itself.
                   discardResult(deleteFixedExpense(i.id));
                 },
                 [&](const fs::ClearInput&) {
                   // Clears the success message and leaves the input fields as they are. While the
                   // state is Loading or Error there is no message, and nothing is published.
                   if (const Loaded* loaded = std::get_if<Loaded>(&state())) {
                     setState(loaded->copyWith({.successMessage = std::optional<QString>()}));
                   }
                 },
             },
             intent);
}

void FixedExpenseSettingsViewModel::load() {
  setState(fs::Loading{});
  const Result<std::vector<FixedExpense>> list = service_->getAllFixedExpenses();
  const Result<qint64> total = service_->getTotalAllActiveAmount();
  std::vector<Category> categories;
  // The loader reports failure by throwing, unlike the service, which answers with a Result.
  // Uncaught, the exception would leave load() with the state stuck at Loading, and would also
  // escape from the constructor. This check comes before the list's, so when both reads fail the
  // screen shows the category error.
  try {
    categories = loadCategories_();
  } catch (...) {
    // The cause goes to the log; the screen says it in the user's language.
    settingsWarn(QStringLiteral("Failed to load categories: ") + errorText(std::current_exception()));
    setState(fs::Error{categoriesReadFailureText(std::current_exception())});
    return;
  }
  if (list.isFailure()) {
    settingsWarn(QStringLiteral("목록 조회 실패: ") + list.message());
    setState(fs::Error{failureText(list.failureValue())});
    return;
  }
  // A failed total does not cost the user the list: with three expenses read and no total, the
  // state is Loaded with three rows and totalAmount 0.
  if (total.isFailure()) settingsWarn(QStringLiteral("합계 조회 실패: ") + total.message());
  // Built from scratch rather than from the previous state, so a full load also drops an old
  // success message.
  Loaded loaded;
  loaded.fixedExpenses = list.data();
  loaded.totalAmount = total.isSuccess() ? total.data() : 0;
  loaded.categories = std::move(categories);
  setState(std::move(loaded));
}

// Unlike load(), this never passes through Loading or Error, and it keeps the categories of the
// snapshot instead of reading them again.
void FixedExpenseSettingsViewModel::reloadWith(const Loaded& current, const QString& successMessage) {
  const Result<std::vector<FixedExpense>> list = service_->getAllFixedExpenses();
  if (list.isFailure()) {
    settingsWarn(QStringLiteral("목록 다시 조회 실패: ") + list.message());
    return;
  }
  const Result<qint64> total = service_->getTotalAllActiveAmount();
  if (total.isFailure()) settingsWarn(QStringLiteral("합계 조회 실패: ") + total.message());
  setState(current.copyWith({.fixedExpenses = list.data(),
                             .totalAmount = total.isSuccess() ? total.data() : 0,
                             .successMessage = std::optional<QString>(successMessage)}));
}

Result<FixedExpense> FixedExpenseSettingsViewModel::toggleActive(const QString& id) {
  const Loaded* loaded = std::get_if<Loaded>(&state());
  if (!loaded) return Result<FixedExpense>::failure(QStringLiteral("Fixed expense list is not loaded"));
  // A copy, because the pointer refers into the held state and must not be relied on once that
  // state is replaced.
  const Loaded current = *loaded;
  Result<FixedExpense> toggled = service_->toggleActive(id);
  if (toggled.isFailure()) {
    settingsWarn(QStringLiteral("자동 등록 전환 실패: ") + toggled.message());
    // The switch goes back to what is stored.
    setState(current);
    return toggled;
  }
  // Korean in every language.
  const QString message =
      toggled.data().name + (toggled.data().isActive ? QStringLiteral(" 다음 달부터 자동 등록됩니다")
                                                     : QStringLiteral(" 자동 등록이 해제되었습니다"));
  // The answer reports the write alone: if this second read fails, that is logged and the caller
  // still gets the toggled expense.
  reloadWith(current, message);
  return toggled;
}

Result<Unit> FixedExpenseSettingsViewModel::deleteFixedExpense(const QString& id) {
  const Loaded* loaded = std::get_if<Loaded>(&state());
  if (!loaded) return Result<Unit>::failure(QStringLiteral("Fixed expense list is not loaded"));
  const Loaded current = *loaded;
  Result<Unit> deleted = service_->deleteFixedExpense(id);
  if (deleted.isSuccess()) {
    // Stores the fixed marker, not a text to display, so it can be compared with kDeletedMessage
    // whatever the language.
    reloadWith(current, QString::fromLatin1(kDeletedMessage));
  } else {
    settingsWarn(QStringLiteral("삭제 실패: ") + deleted.message());
    setState(current);  // a row swiped away comes back
  }
  return deleted;
}

}  // namespace brumelo
