#pragma once
// The dialog in which the user types the monthly budget: one grouped amount field, Cancel and Save.
#include <QCoroTask>
#include <QDialog>
#include <optional>

class QLineEdit;

namespace brumelo {

class BudgetAmountDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BudgetAmountDialog(qint64 currentBudget, QWidget* parent = nullptr);

  // The typed amount once saved (0 for an empty field); nothing after Cancel or a dismissal.
  std::optional<qint64> amount() const { return amount_; }
  QLineEdit* field() const { return field_; }

  // Opens the dialog over `parent` and answers its amount when it closes.
  static QCoro::Task<std::optional<qint64>> ask(QWidget* parent, qint64 currentBudget);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void save();

  QLineEdit* field_;
  std::optional<qint64> amount_;
};

}  // namespace brumelo
