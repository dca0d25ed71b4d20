#pragma once
// The entry screen's dialogs around installments and fixed expenses. They hold no state and
// write nothing: each shows what the caller passes and, for the chosen answer, closes and then
// runs the caller's action. Each returns the open dialog (it deletes itself once closed).
#include <QString>
#include <functional>

#include "features/expense/domain/early_payoff_info.h"
#include "features/expense/domain/installment_series_left.h"
#include "features/expense_entry/presentation/fixed_expense_change_info.h"

class QWidget;

namespace brumelo {

class CurrencyFormatter;
class EntryDialog;

struct ExpenseEntryDialogs {
  using Action = std::function<void()>;

  static EntryDialog* showEarlyPayoffDialog(QWidget* context, const CurrencyFormatter& formatter, int current,
                                            Action onConfirm, const EarlyPayoffInfo& info, const QString& store,
                                            int months);
  // A click beside it does not close it: the edited row is already stored and waits for the answer.
  static EntryDialog* showInstallmentScopeDialog(QWidget* context, Action onAll, Action onCurrentOnly);
  static EntryDialog* showInstallmentEditBlockedDialog(QWidget* context, Action onDelete);
  static EntryDialog* showFixedExpenseDeleteDialog(QWidget* context, Action onDeleteCompletely, Action onSkipThisMonth);
  // `left` is what the delete removes (the live rows as stored); `months` the series' length.
  static EntryDialog* showInstallmentDeleteDialog(QWidget* context, const CurrencyFormatter& formatter,
                                                  const InstallmentSeriesLeft& left, Action onConfirm,
                                                  const QString& store, int months);
  static EntryDialog* showUnlinkFixedExpenseWarningDialog(QWidget* context, Action onCancel, Action onConfirm);
  // Only a `fieldsChanged` notice is shown; Esc runs the dismiss step as OK does.
  static EntryDialog* showFixedExpenseChangeDialog(QWidget* context, const FixedExpenseChangeInfo& info,
                                                   const CurrencyFormatter& formatter, Action onDismiss);

  // One row of a summary box: the label at the left in grey, the value at the right.
  static QWidget* buildInfoRow(const QString& label, const QString& value);
  // A bordered, tinted box for summary rows.
  static QWidget* summaryBox(QWidget* context);
  // A teal-tinted box of notice lines, each after its icon.
  static QWidget* noticeBox(QWidget* context, const std::vector<std::pair<QString, QString>>& iconAndText);

  // The labels of the changed fields in the order store, amount, date, category, joined by ", ".
  static QString changedFieldList(const FixedExpenseChangeInfo::FieldsChanged& change, const QWidget* context);
};

}  // namespace brumelo
