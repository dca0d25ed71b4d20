#pragma once
// The in-window dialog in which the user types the monthly budget: one grouped amount field,
// Cancel and Save. Enter in the field saves, Esc cancels.
#include <QCoroTask>
#include <optional>

#include "widgets/entry_dialog.h"

class QLineEdit;

namespace brumelo {

class BudgetAmountDialog : public EntryDialog {
  Q_OBJECT

 public:
  BudgetAmountDialog(qint64 currentBudget, QWidget* context);

  // The typed amount once saved (0 for an empty field); nothing after Cancel or a dismissal.
  std::optional<qint64> amount() const { return amount_; }
  QLineEdit* field() const { return field_; }

  // Opens the dialog over `context`'s window and answers its amount when it closes.
  static QCoro::Task<std::optional<qint64>> ask(QWidget* context, qint64 currentBudget);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* field_;
  std::optional<qint64> amount_;
};

}  // namespace brumelo
