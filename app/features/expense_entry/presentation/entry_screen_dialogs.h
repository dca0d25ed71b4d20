#pragma once
// The dialogs that belong to the entry screen itself: the duplicate warning, the plain delete
// confirmation, the budget-exclusion confirmation, the installment month picker and the date
// picker. Like the other entry dialogs they close first and then run the caller's action.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace brumelo {

class CurrencyFormatter;
class EntryDialog;

struct EntryScreenDialogs {
  using Action = std::function<void()>;

  // "Save anyway" runs onSaveAnyway; Cancel runs onCancel; a dismissal runs neither.
  static EntryDialog* showDuplicateWarningDialog(QWidget* context, const std::optional<QString>& reason,
                                                 Action onCancel, Action onSaveAnyway);
  static EntryDialog* showDeleteConfirmDialog(QWidget* context, Action onDelete);
  // `name` is the loaded expense's store, empty for none; `exclude` the value waiting for the answer.
  static EntryDialog* showBudgetExclusionConfirmDialog(QWidget* context, const QString& name, bool exclude,
                                                       Action onCancel, Action onConfirm);
  // The choices 0 (lump sum) and 2 to 12; OK hands the choice to onChosen.
  static EntryDialog* showInstallmentPicker(QWidget* context, const CurrencyFormatter& formatter, qint64 amount,
                                            int initialChoice, std::function<void(int)> onChosen);
  static EntryDialog* showDatePicker(QWidget* context, const QDate& current, const QDate& first, const QDate& last,
                                     std::function<void(QDate)> onPicked);
};

}  // namespace brumelo
