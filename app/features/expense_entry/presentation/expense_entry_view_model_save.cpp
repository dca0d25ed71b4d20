// The store side of the expense entry view model: saving a new expense or installment series,
// updating a loaded expense with its fixed-expense link, and the scope answers of a series row.
#include <cmath>

#include "core/log.h"
#include "core/log_categories.h"
#include "core/record_value.h"
#include "features/expense/data/expense_repository.h"
#include "features/expense/domain/installment_service.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "features/expense_entry/presentation/fixed_expense_from_entry.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/fixed_expense/domain/linked_expense_operations.h"
#include "services/analytics_service.h"
#include "core/saturating_add.h"
#include "l10n/failure_text.h"
#include "l10n/texts.h"

namespace brumelo {
namespace {

// Every log line of this file goes through here, so the tag and the category are the same for each
// step of a save and the lines can be followed in order.
void entrySaveLog(const QString& text) { logLine(lcExpenseEntry(), QStringLiteral("[ExpenseEntry] ") + text); }

QString entrySaveOutcomeText(bool succeeded) { return succeeded ? QStringLiteral("성공") : QStringLiteral("실패"); }

// The name a stored row goes by: the store as typed (blanks count), else the category's name.
QString entryRowName(const ExpenseEntryUiState::Ready& form) {
  // Only an empty store falls through. An empty store with a category named Food gives "Food", and
  // with no selected category it gives "Other". A new save, an update and the sync of a whole
  // series all take the name from here, so the same form gives the same name on each path.
  if (!form.store.isEmpty()) return form.store;
  if (const Category* category = form.selectedCategory()) return category->name;
  return QStringLiteral("Other");
}

// An empty memo becomes no value rather than an empty string, so a row without a memo is stored in
// one way only. Blanks count as a memo, since the text is not trimmed.
std::optional<QString> entryMemoOf(const ExpenseEntryUiState::Ready& form) {
  if (form.memo.isEmpty()) return std::nullopt;
  return form.memo;
}

// Shared by the new save and the update, which both refuse an amount of zero or less before
// anything is written.
const QString kEntryAmountMissingText = QStringLiteral("Please enter an amount");

// Why a form read before the row last changed writes nothing.
const Texts kRowChangedMeanwhile{
    QStringLiteral("그사이 다른 곳에서 이 지출이 바뀌어 저장하지 않았습니다. 지금 저장된 내용을 보여 드립니다."),
    QStringLiteral("この支出はその間に別の場所で変更されたため、保存しませんでした。現在の内容を表示しています。"),
    QStringLiteral("This expense was changed elsewhere in the meantime, so it was not saved. It now shows what is "
                   "stored.")};
const Texts kRowDeletedMeanwhile{QStringLiteral("그사이 이 지출이 삭제되어 저장할 수 없습니다."),
                                 QStringLiteral("この支出はその間に削除されたため、保存できません。"),
                                 QStringLiteral("This expense was deleted in the meantime, so it cannot be saved.")};

}  // namespace

// Stores a new entry in one of two ways: as an installment series made by the installment service,
// or as a single row that may then be registered as a fixed expense. It does nothing unless the
// form is shown. Until the first write succeeds a failure leads back to the form; after it the
// state becomes Saved whatever follows.
void ExpenseEntryViewModel::saveExpense() {
  const Ready* current = state().as<Ready>();
  if (!current) return;
  if (current->amount <= 0) {
    setState(current->copyWith({.errorMessage = std::optional<QString>(kEntryAmountMissingText)}));
    return;
  }
  // Work goes on with a copy, because the setState below replaces the state that `current` points
  // into. The copy already holds the fallback name, so a failed save returns to a form whose empty
  // store field has been filled in.
  const Ready form = current->copyWith({.store = entryRowName(*current)});
  setState(form.copyWith({.isSaving = true, .errorMessage = std::optional<QString>()}));
  // Puts back the form as it was submitted, with the message, so the input is kept and the user
  // can try again. It is meant for failures before anything is stored.
  const auto failed = [&](const QString& message) {
    setState(form.copyWith({.isSaving = false, .errorMessage = std::optional<QString>(message)}));
  };

  // No value, 0 and 1 all mean a single payment; 2 is the shortest series. The total amount is
  // handed over undivided along with the number of months, so the split into monthly shares is the
  // service's work.
  if (form.installmentMonths.value_or(0) >= 2 && installmentService_) {
    const Result<qint64> series =
        installmentService_->createAndSaveInstallmentExpenses({.categoryId = form.categoryId,
                                                               .firstDate = form.date,
                                                               .memo = entryMemoOf(form),
                                                               .store = form.store,
                                                               .totalAmount = form.amount,
                                                               .months = *form.installmentMonths,
                                                               .isExcludedFromBudget = form.isExcludedFromBudget,
                                                               .inputSource = form.inputSource,
                                                               .aiSuggestedCategoryId = form.aiSuggestedCategoryId});
    if (series.isFailure()) {
      failed(failureText(series.failureValue()));
      return;
    }
    // The series ends here and does not reach the fixed expense registration below.
    setState(Saved{series.data(), form.date, std::nullopt});
    return;
  }

  entrySaveLog(QStringLiteral("지출 저장 시작: store=") + form.store + QStringLiteral(", amount=") +
               QString::number(form.amount) + QStringLiteral(", registerAsFixedExpense=") +
               record::text(form.registerAsFixedExpense));
  // Read once, so the creation and update times of a new row are equal.
  const QDateTime now = clock_();
  Expense expense;
  expense.store = form.store;
  expense.amount = static_cast<double>(form.amount);
  expense.categoryId = form.categoryId;
  expense.date = form.date.toMSecsSinceEpoch();
  if (!form.items.empty()) expense.items = form.items;
  expense.memo = entryMemoOf(form);
  // The mark is stored before the fixed expense exists, so the row briefly has no link. The
  // registration below either adds the id or takes the mark off again.
  expense.isFixedExpense = form.registerAsFixedExpense;
  expense.isExcludedFromBudget = form.isExcludedFromBudget;
  expense.createdAt = now;
  expense.updatedAt = now;
  // An entry that does not say how it was made counts as typed by hand; logSaved uses the same
  // default.
  expense.inputSource = form.inputSource.value_or(ExpenseInputSource::manual);
  expense.aiSuggestedCategoryId = form.aiSuggestedCategoryId;
  entrySaveLog(QStringLiteral("Expense 객체 생성: isFixedExpense=") + record::text(expense.isFixedExpense));
  const Result<qint64> saved = repository_->save(expense);
  entrySaveLog(QStringLiteral("저장 결과: ") + entrySaveOutcomeText(saved.isSuccess()));
  if (saved.isFailure()) {
    failed(failureText(saved.failureValue()));
    return;
  }
  // From here on the row exists. Later failures are therefore carried in Saved and do not go
  // through `failed`: going back to the form would let a second save store the same expense twice.
  const qint64 id = saved.data();
  entrySaveLog(QStringLiteral("저장 성공 expenseId=") + QString::number(id) +
               QStringLiteral(", registerAsFixedExpense=") + record::text(form.registerAsFixedExpense));
  entrySaveLog(QStringLiteral("_fixedExpenseService is ") +
               (fixedExpenseService_ ? QStringLiteral("available") : QStringLiteral("NULL")));

  std::optional<FixedExpenseChangeInfo> change;
  std::optional<QString> failure;
  if (form.registerAsFixedExpense && fixedExpenseService_) {
    entrySaveLog(QStringLiteral("고정지출로 등록 처리 시작"));
    const Result<QString> registered = registerFixedExpense(form);
    entrySaveLog(QStringLiteral("생성된 fixedExpenseId=") +
                 (registered.isSuccess() ? registered.data() : QStringLiteral("null")));
    if (registered.isSuccess()) {
      const QString fixedExpenseId = registered.data();
      // A second write is needed because the id of the fixed expense is known only after its
      // creation. When it fails, the message goes into `failure` while the row stays stored.
      failure =
          rewriteSavedRow(id, [&](const Expense& row) { return row.copyWith({.fixedExpenseId = fixedExpenseId}); });
      change = createdChangeInfo(form, clock_().date());
    } else {
      // A row marked fixed without a fixed expense would count as a fixed cost that nothing
      // repeats, so it goes back to an ordinary expense.
      failure = failureText(registered.failureValue());
      // A failure of this step is only logged. The user is shown the registration's message, which
      // is the cause, and not that of the clean-up after it.
      if (const std::optional<QString> reverted =
              rewriteSavedRow(id, [](const Expense& row) { return row.copyWith({.isFixedExpense = false}); })) {
        logWarning(lcExpenseEntry(), QStringLiteral("[ExpenseEntry] 고정지출 표시 해제 실패: ") + *reverted);
      }
    }
  } else {
    entrySaveLog(QStringLiteral("고정지출 등록 스킵 - registerAsFixedExpense=") +
                 record::text(form.registerAsFixedExpense) + QStringLiteral(", service=") +
                 record::text(fixedExpenseService_ != nullptr));
  }
  // The id, the creation notice and the failure travel together, so the screen can close on a
  // stored row and still tell what went wrong after it was stored.
  setState(Saved{id, form.date, change, failure});
  logSaved(form, false);
}

// No value means success; otherwise the result is the text to show. The row is read again rather
// than built from the form, so `change` touches only the field it is about and the rest stays as
// the repository stored it.
std::optional<QString> ExpenseEntryViewModel::rewriteSavedRow(qint64 id,
                                                              const std::function<Expense(const Expense&)>& change) {
  const Result<std::optional<Expense>> read = repository_->getById(id);
  const bool found = read.isSuccess() && read.data().has_value();
  entrySaveLog(QStringLiteral("저장된 expense 조회: ") + record::text(found));
  // A failed read and a missing row are told apart: the first passes on its own failure text, the
  // second has none and gets a fixed sentence.
  if (read.isFailure()) return failureText(read.failureValue());
  if (!found) return QStringLiteral("Expense not found");
  const Expense changed = change(*read.data());
  entrySaveLog(QStringLiteral("expense 업데이트: isFixedExpense=") + record::text(changed.isFixedExpense) +
               QStringLiteral(", fixedExpenseId=") + record::text(changed.fixedExpenseId));
  const Result<Unit> updated = repository_->update(changed);
  entrySaveLog(QStringLiteral("업데이트 결과: ") + entrySaveOutcomeText(updated.isSuccess()));
  if (updated.isFailure()) return failureText(updated.failureValue());
  return std::nullopt;
}

// Both ways of making a fixed expense, after a new save and during an update, take their values
// from here, so they create the same thing from the same form.
FixedExpenseService::AddArgs ExpenseEntryViewModel::fixedExpenseArgsOf(const Ready& form) const {
  const QString name = fixedExpenseNameOf(form);
  // The payment day is the entry's day of the month as it stands: an entry of 31 January gives 31,
  // even though some months are shorter.
  const int day = form.date.date().day();
  // Depends on both the entry's date and today, so an entry dated in another month can give a
  // different result from one dated today.
  const int lastRegisteredMonth = fixedExpenseEntryMonths(form.date.date(), clock_().date()).lastRegisteredMonth;
  entrySaveLog(QStringLiteral("고정지출 생성 시도: name=") + name + QStringLiteral(", amount=") +
               QString::number(form.amount) + QStringLiteral(", day=") + QString::number(day) +
               QStringLiteral(", lastRegisteredMonth=") + QString::number(lastRegisteredMonth));
  // The exclusion is left to the service's default: a fixed expense stays out of the budget
  // whatever the entry's own switch says.
  return {.name = name,
          .amount = form.amount,
          .paymentDay = day,
          .categoryId = form.categoryId.isEmpty() ? std::nullopt : std::optional<QString>(form.categoryId),
          .lastRegisteredMonth = lastRegisteredMonth};
}

// Creates the fixed expense alone and leaves the row untouched; the caller links the two
// afterwards with rewriteSavedRow.
Result<QString> ExpenseEntryViewModel::registerFixedExpense(const Ready& form) {
  if (!fixedExpenseService_) {
    const QString message = QStringLiteral("고정지출 생성 실패: fixedExpenseService가 null");
    entrySaveLog(message);
    return Result<QString>::failure(message);
  }
  const Result<FixedExpense> created = fixedExpenseService_->addFixedExpense(fixedExpenseArgsOf(form));
  if (created.isFailure()) {
    entrySaveLog(QStringLiteral("고정지출 생성 실패: ") + created.message());
    // Passes on the failure value itself rather than its message, so the caller can still turn it
    // into text with failureText.
    return Result<QString>(created.failureValue());
  }
  entrySaveLog(QStringLiteral("고정지출 생성 성공: ") + created.data().name + QStringLiteral(", id=") +
               created.data().id);
  return Result<QString>::success(created.data().id);
}

// The update's counterpart of registerFixedExpense. Here the row already exists, so one linked
// operation can store both, and no mark has to be taken back when it fails. Without `linked_` it
// fails before writing anything.
Result<Unit> ExpenseEntryViewModel::storeAsNewFixedExpense(const Expense& row, const Ready& form) {
  if (!linked_) return Result<Unit>::failure(QStringLiteral("Fixed expense service is not available"));
  const Result<FixedExpense> created = linked_->updateExpenseAsNewFixedExpense(row, fixedExpenseArgsOf(form));
  if (created.isFailure()) return created.failureValue();
  entrySaveLog(QStringLiteral("생성된 fixedExpenseId=") + created.data().id);
  return Result<Unit>::success(Unit{});
}

// Writes an edited form over its stored row. The order matters: check the amount, check that the
// row is still as it was read, work out the link to a fixed expense, then make one write chosen by
// that link. A series row then waits for the scope answer instead of ending in Saved.
void ExpenseEntryViewModel::updateExpense() {
  const Ready* current = state().as<Ready>();
  if (!current || !current->editingExpenseId || !current->originalExpense) return;
  if (current->amount <= 0) {
    setState(current->copyWith({.errorMessage = std::optional<QString>(kEntryAmountMissingText)}));
    return;
  }
  // The copy outlives the state changes below, and `stored` refers into it. Taking `stored` from
  // `current` instead would leave it pointing into a state that has been replaced.
  const Ready form = *current;
  // Comes before the saving mark is set, since a refusal has already put its own form and message
  // in the state.
  if (refuseStaleForm(form)) return;
  const Expense& stored = *form.originalExpense;
  const Ready saving = form.copyWith({.isSaving = true, .errorMessage = std::optional<QString>()});
  setState(saving);

  std::optional<QString> link = form.fixedExpenseId;
  std::optional<FixedExpenseChangeInfo> change;
  // A plain row that becomes fixed is stored with its new fixed expense, both or neither.
  bool becomesFixed = false;
  // An unchanged switch keeps the link. Off to on drops any old link and asks for a new fixed
  // expense; on to off only drops the link. Without the service the switch cannot create or
  // release anything, so the link stays as the form has it.
  if (form.registerAsFixedExpense == form.originalIsFixedExpense || !fixedExpenseService_) {
    // Only a row that was fixed and stays fixed gets the notice of changed fields, because only
    // there can the row and its fixed expense now differ.
    if (form.registerAsFixedExpense && form.originalIsFixedExpense) change = fieldsChangedInfo(form);
  } else if (form.registerAsFixedExpense) {
    entrySaveLog(QStringLiteral("고정지출 토글 ON: 새 FixedExpense 생성"));
    becomesFixed = true;
    link.reset();  // the new fixed expense's id, given as the row is stored
    change = createdChangeInfo(form, clock_().date());
  } else {
    entrySaveLog(QStringLiteral("고정지출 토글 OFF: 해당 Expense만 연결 해제 (FixedExpense 유지)"));
    link.reset();
  }
  // False for a row that is just becoming fixed, as its link was reset above. Such a row is handed
  // over as a plain one, and storing it with its new fixed expense supplies the link.
  const bool fixed = form.registerAsFixedExpense && link.has_value();

  // The installment fields stay as stored: a series is made only by saving a new entry, and an
  // existing one never changes its length here.
  Expense row = stored;
  row.store = entryRowName(form);
  row.amount = static_cast<double>(form.amount);
  row.categoryId = form.categoryId;
  row.date = form.date.toMSecsSinceEpoch();
  row.memo = entryMemoOf(form);  // an emptied memo field removes the stored memo
  // An empty item list leaves the stored items as they are, unlike the memo above.
  if (!form.items.empty()) row.items = form.items;
  row.isFixedExpense = fixed;
  row.fixedExpenseId = fixed ? link : std::nullopt;
  row.isExcludedFromBudget = form.isExcludedFromBudget;
  row.updatedAt = clock_();
  // The row and the exclusion it carries over to its fixed expense are stored together or not at all.
  const bool carryExclusion = form.fixedExpenseId && form.isExcludedFromBudget != stored.isExcludedFromBudget &&
                              fixedExpenseService_ && linked_;
  // A new fixed expense comes first, then the carried exclusion, then the plain update. The carry
  // uses the form's fixed expense id and not `link`, so a changed exclusion still reaches that
  // fixed expense when the same edit switches the link off.
  const Result<Unit> updated = becomesFixed     ? storeAsNewFixedExpense(row, form)
                               : carryExclusion ? linked_->updateExpense(row, form.fixedExpenseId)
                                                : repository_->update(row);
  if (updated.isFailure()) {
    logWarning(lcExpenseEntry(), QStringLiteral("[ExpenseEntry] 지출 수정 실패: ") + updated.message());
    // Built from the submitted form, which still holds the row as it was first read, so another
    // try is checked against the same original.
    setState(saving.copyWith(
        {.isSaving = false, .errorMessage = std::optional<QString>(failureText(updated.failureValue()))}));
    return;
  }
  // The row is already stored at this point; the question is only about the other installments.
  // The state stays the form because both answers read it, and its original row keeps the old
  // amount, which confirmInstallmentScopeAll needs to see whether the amount changed.
  if (stored.isInstallment && stored.installmentGroupId) {
    setState(form.copyWith({.isSaving = false, .showInstallmentScopeDialog = true}));
    return;
  }
  setState(Saved{*form.editingExpenseId, form.date, change, std::nullopt});
  logSaved(form, true);
}

// Callers pass a copy of their own, since the setState calls here replace the state the form came
// from. Each path that returns true has first put a message in the state, and refusalOfStaleForm
// relies on that.
bool ExpenseEntryViewModel::refuseStaleForm(const Ready& form) {
  // A form that was not loaded from a row has nothing to be stale against.
  if (!form.editingExpenseId || !form.originalExpense) return false;
  const Result<std::optional<Expense>> read = repository_->getById(*form.editingExpenseId);
  // When the row cannot be read, whether it changed is unknown, so the write is refused and the
  // input is kept.
  if (read.isFailure()) {
    setState(
        form.copyWith({.isSaving = false, .errorMessage = std::optional<QString>(failureText(read.failureValue()))}));
    return true;
  }
  const std::optional<Expense>& now = read.data();
  // The whole row is compared, not just the fields the form shows, so a change to a field the user
  // cannot see here also stops the write.
  if (now && *now == *form.originalExpense) return false;
  entrySaveLog(QStringLiteral("저장 거부: 읽은 뒤 ") + (now ? QStringLiteral("바뀐") : QStringLiteral("삭제된")) +
               QStringLiteral(" 지출 expenseId=") + QString::number(*form.editingExpenseId));
  if (!now) {
    setState(form.copyWith({.isSaving = false, .errorMessage = std::optional<QString>(kRowDeletedMeanwhile())}));
    return true;
  }
  // The user's edits give way to the stored values, so the next save starts from what is there
  // now. The category list is taken over from the old form without loading it again.
  Ready fresh = formOf(*now, form.categories);
  fresh.errorMessage = kRowChangedMeanwhile();
  setState(std::move(fresh));
  return true;
}

// Runs the same check as an update and reads the sentence back from the state it left. No value
// means the caller may go on, which includes the case that no form is shown.
std::optional<QString> ExpenseEntryViewModel::refusalOfStaleForm() {
  const Ready* form = state().as<Ready>();
  if (!form || !refuseStaleForm(Ready(*form))) return std::nullopt;
  // The state is fetched again because the refusal replaced it, and `form` no longer points to
  // what is shown.
  const Ready* shown = state().as<Ready>();
  return shown ? shown->errorMessage : std::nullopt;
}

bool ExpenseEntryViewModel::loadedRowIsGone() {
  const Ready* form = state().as<Ready>();
  if (!form || !form->editingExpenseId) return false;
  const Result<std::optional<Expense>> read = repository_->getById(*form->editingExpenseId);
  // A failed read counts as not gone: only a successful read that finds no row proves the
  // deletion. Unlike refuseStaleForm this leaves the state alone.
  return read.isSuccess() && !read.data();
}

// Writes nothing, because updateExpense stored this row before the question was shown.
void ExpenseEntryViewModel::confirmInstallmentScopeCurrent() {
  const Ready* form = state().as<Ready>();
  if (!form || !form->editingExpenseId) return;
  entrySaveLog(QStringLiteral("할부 수정: 이번 회차만 적용"));
  setState(Saved{*form->editingExpenseId, form->date, std::nullopt});
}

// Spreads the edit over the series after this row was stored. It requires a form that carries a
// group id and does nothing otherwise.
void ExpenseEntryViewModel::confirmInstallmentScopeAll() {
  const Ready* current = state().as<Ready>();
  if (!current || !current->editingExpenseId || !current->installmentGroupId) return;
  const Ready form = *current;
  const QString& groupId = *form.installmentGroupId;
  entrySaveLog(QStringLiteral("할부 수정: 전체 회차 적용 (groupId=") + groupId + u')');
  // The amount goes to the other months only when the user changed it, and never from the row
  // of an early payoff, whose amount is the rest of the purchase rather than a monthly share.
  std::optional<qint64> amount;
  // Compared as whole numbers, the form's own unit. With a stored 10000.0, a form amount of 10000
  // leaves `amount` empty, while 12000 passes 12000 on to the series.
  if (form.originalExpense && !form.originalExpense->isEarlyPayoff &&
      form.amount != truncatedAmount(form.originalExpense->amount)) {
    amount = form.amount;
  }
  const Result<int> synced =
      repository_->updateInstallmentGroup(groupId, amount, form.categoryId, entryRowName(form), entryMemoOf(form));
  std::optional<QString> failure;
  if (synced.isSuccess()) {
    entrySaveLog(QStringLiteral("할부 그룹 동기화 완료: ") + QString::number(synced.data()) +
                 QStringLiteral("건 업데이트"));
  } else {
    entrySaveLog(QStringLiteral("할부 그룹 동기화 실패: ") + synced.message());
    failure = failureText(synced.failureValue());
  }
  // Ends in Saved even when the sync failed, since this row's own update is already stored; the
  // failure text goes along for the screen to show.
  setState(Saved{*form.editingExpenseId, form.date, std::nullopt, failure});
}

// Called once the state is Saved, with the caller's own copy of the form. Memo and items are
// reported only as present or not, while amount and category go out as they are. More than 1 month
// counts as an installment, the same limit as the 2 or more in saveExpense. Without an analytics
// service it does nothing.
void ExpenseEntryViewModel::logSaved(const Ready& form, bool isUpdate) {
  if (!analytics_) return;
  analytics_->logExpenseSaved(
      form.amount, form.categoryId, form.installmentMonths.value_or(0) > 1, !form.items.empty(), !form.memo.isEmpty(),
      inputSourceName(form.inputSource.value_or(ExpenseInputSource::manual)), form.registerAsFixedExpense, isUpdate);
}

}  // namespace brumelo
