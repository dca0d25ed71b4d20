#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"

#include <QPushButton>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/saturating_add.h"
#include "features/expense/data/expense_data_source.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "l10n/texts.h"
#include "widgets/message_bar.h"

// Deleting the shown expense (alone, with its installment group or its fixed expense) and paying
// an installment off early.

#include "l10n/failure_text.h"

namespace brumelo {
namespace {

// Why a delete from a screen that shows a row deleted elsewhere since it was read did nothing.
const Texts kDeletedMeanwhile{QStringLiteral("그사이 다른 곳에서 이 지출이 삭제되었습니다."),
                              QStringLiteral("この支出はその間に別の場所で削除されました。"),
                              QStringLiteral("This expense was deleted elsewhere in the meantime.")};

}  // namespace

// ---- deletes and payoff ----

std::optional<qint64> DesktopExpenseEntryScreen::shownExpenseId() const {
  return arguments_.viewExpenseId ? arguments_.viewExpenseId : arguments_.editExpenseId;
}

void DesktopExpenseEntryScreen::runProcessing(const std::function<void()>& work) {
  isProcessing_ = true;
  updateActions();
  QPointer<DesktopExpenseEntryScreen> self(this);
  try {
    work();
  } catch (...) {
    logWarning(lcExpenseEntry(), QStringLiteral("[ExpenseEntry] 처리 실패: ") + errorText(std::current_exception()));
    if (self) showFailure(errorSentence(std::current_exception(), self));
  }
  if (!self) return;
  isProcessing_ = false;
  updateActions();
}

void DesktopExpenseEntryScreen::showDeleteFlow() {
  const Ready* form = currentReady();
  QPointer<DesktopExpenseEntryScreen> self(this);
  if (form && form->installmentMonths.value_or(0) > 1 && form->installmentGroupId) {
    // The series as stored now; unreadable, the shown row stands for each of its months.
    const InstallmentSeriesLeft left =
        viewModel_->installmentSeriesLeft(*form->installmentGroupId, form->amount)
            .value_or(InstallmentSeriesLeft{*form->installmentMonths,
                                            saturatingMultiply(form->amount, *form->installmentMonths), form->amount});
    ExpenseEntryDialogs::showInstallmentDeleteDialog(
        this, formatter(), left,
        [self, group = *form->installmentGroupId] {
          if (self) self->deleteInstallmentGroup(group);
        },
        form->store, *form->installmentMonths);
    return;
  }
  // Only a row that is really linked can take its fixed expense along or skip its month.
  if (form && form->isFixedExpense && form->fixedExpenseId && !form->fixedExpenseId->isEmpty()) {
    const QString fixedId = *form->fixedExpenseId;
    ExpenseEntryDialogs::showFixedExpenseDeleteDialog(
        this,
        [self, fixedId] {
          if (self) self->deleteExpenseAndFixedExpense(fixedId);
        },
        [self, fixedId] {
          if (self) self->skipMonthAndDelete(fixedId);
        });
    return;
  }
  EntryScreenDialogs::showDeleteConfirmDialog(this, [self] {
    if (self) self->deleteExpense();
  });
}

void DesktopExpenseEntryScreen::deleteExpense() {
  const std::optional<qint64> id = shownExpenseId();
  if (!id) return;
  runProcessing([&] {
    const Result<Unit> result = services_.removeExpense(*id);
    if (result.isFailure()) {
      showFailure(viewModel().loadedRowIsGone() ? kDeletedMeanwhile(this) : failureText(result.failureValue(), this));
      return;
    }
    services_.dataChanged();
    showSuccess(tr3(this, "지출이 삭제되었습니다", "支出が削除されました", "Expense deleted"));
    closeWith(true);
  });
}

void DesktopExpenseEntryScreen::deleteInstallmentGroup(const QString& groupId) {
  runProcessing([&] {
    const Result<int> result = viewModel().deleteInstallmentGroup(groupId);
    if (result.isFailure()) {
      showFailure(failureText(result.failureValue(), this));
      return;
    }
    const QString n = QString::number(result.data());
    services_.dataChanged();
    showSuccess(tr3(this, "할부 지출 " + n + "건이 삭제되었습니다", "分割支出" + n + "件が削除されました",
                    n + " installment expenses deleted"));
    closeWith(true);
  });
}

void DesktopExpenseEntryScreen::skipMonthAndDelete(const QString& fixedExpenseId) {
  const std::optional<qint64> id = shownExpenseId();
  if (!id) return;
  const Ready* form = currentReady();
  const QDate month = form ? form->date.date() : clock_().date();
  runProcessing([&] {
    const Result<Unit> done = viewModel().skipMonthAndDelete(*id, fixedExpenseId, month);
    if (done.isFailure()) {
      showFailure(failureText(done.failureValue(), this));
      return;
    }
    services_.dataChanged();
    showSuccess(tr3(this, "이번 달 고정지출이 취소되었습니다", "今月の固定費がキャンセルされました",
                    "This month's fixed expense canceled"));
    closeWith(true);
  });
}

void DesktopExpenseEntryScreen::deleteExpenseAndFixedExpense(const QString& fixedExpenseId) {
  const std::optional<qint64> id = shownExpenseId();
  if (!id) return;
  runProcessing([&] {
    const Result<Unit> done = viewModel().deleteWithFixedExpense(*id, fixedExpenseId);
    if (done.isFailure()) {
      showFailure(failureText(done.failureValue(), this));
      return;
    }
    services_.dataChanged();
    showSuccess(tr3(this, "고정지출이 완전히 삭제되었습니다", "固定費が完全に削除されました",
                    "Fixed expense permanently deleted"));
    closeWith(true);
  });
}

void DesktopExpenseEntryScreen::handleEarlyPayoff() {
  // From a row that changed since it was read (paid off elsewhere, moved by a pull), the form shows
  // the row as it is now and its panel says why, instead of figures of a series that is gone.
  if (viewModel().refusalOfStaleForm()) return;
  const Ready* form = currentReady();
  if (!form || !form->installmentGroupId) return;
  const int current = form->installmentCurrent.value_or(1);
  const int months = form->installmentMonths.value_or(0);
  const std::optional<EarlyPayoffInfo> info = viewModel().getEarlyPayoffInfo(current, *form->installmentGroupId);
  if (!info) {
    MessageBar::show(this, tr3(this, "완납 정보를 조회할 수 없습니다", "完済情報を取得できません",
                               "Unable to retrieve payoff information"));
    return;
  }
  ExpenseEntryDialogs::showEarlyPayoffDialog(
      this, formatter(), current,
      [self = QPointer(this)] {
        if (self) self->completeEarlyPayoff();
      },
      *info, form->store, months);
}

void DesktopExpenseEntryScreen::completeEarlyPayoff() {
  // Paid off from a row that changed since it was read (paid off already, moved by a pull), the
  // screen shows the row as it is now instead, and its panel says why (an alert).
  if (viewModel().refusalOfStaleForm()) return;
  const Ready* form = currentReady();
  if (!form || !form->installmentGroupId || !form->installmentCurrent) return;
  const QString group = *form->installmentGroupId;
  const int current = *form->installmentCurrent;
  runProcessing([&] {
    const Result<EarlyPayoffResult> result = viewModel().completeEarlyPayoff(current, group);
    if (result.isFailure()) {
      showFailure(failureText(result.failureValue(), this));
      return;
    }
    const QString amount = formatter().format(result.data().updatedAmount);
    const QString count = QString::number(result.data().deletedCount);
    services_.dataChanged();
    showSuccess(tr3(this, "완납 처리 완료 (" + amount + ", " + count + "건 삭제)",
                    "完済処理完了（" + amount + "、" + count + "件削除）",
                    "Payment completed (" + amount + ", " + count + " deleted)"));
    closeWith(true);
  });
}

}  // namespace brumelo
