#pragma once
// One row of the fixed-expense list: the category's icon and name (a receipt and "미분류"
// without one), the fixed expense's name, its amount with a "지출제외" badge when it is excluded
// from the budget, and the switch of its monthly registration. A paused row is struck through
// and dimmed.
//
// The row takes the keyboard focus: Enter opens it like a click, Space moves the switch, Delete
// asks to delete it. A delete button shows while the pointer is over the row (or the row has the
// focus), and the context menu offers Delete; all three go to `onDelete`.
#include <QFrame>
#include <functional>
#include <optional>

#include "core/currency/currency_formatter.h"
#include "models/category.h"
#include "models/fixed_expense.h"

class QPushButton;
class QLabel;

namespace brumelo {

class ToggleSwitch;

class FixedExpenseListTile : public QFrame {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> onTap;
    // Receives the switch's new position.
    std::function<void(bool)> onToggle;
    std::function<void()> onDelete;
  };

  FixedExpenseListTile(const FixedExpense& fixedExpense, const std::optional<Category>& category,
                       const CurrencyFormatter& formatter, Actions actions, QWidget* parent = nullptr);

  const FixedExpense& fixedExpense() const { return fixedExpense_; }
  ToggleSwitch* activeSwitch() const { return switch_; }
  QPushButton* deleteButton() const { return delete_; }
  QLabel* categoryLabel() const { return categoryLabel_; }
  QLabel* nameLabel() const { return nameLabel_; }
  QLabel* badge() const { return badge_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void updateDeleteButton();

  FixedExpense fixedExpense_;
  Actions actions_;
  ToggleSwitch* switch_;
  QPushButton* delete_;
  QLabel* categoryLabel_;
  QLabel* nameLabel_;
  QLabel* badge_ = nullptr;
};

}  // namespace brumelo
