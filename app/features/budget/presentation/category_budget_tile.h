#pragma once
// One category on the category budget screen: its icon (to change, unless built in), its name and
// its monthly budget field, which passes the amount on when the user leaves it or presses Enter.
#include <QFrame>
#include <functional>
#include <optional>

#include "features/budget/presentation/category_budget_item.h"

class QLabel;
class QLineEdit;

namespace brumelo {

class CategoryIconButton;

class CategoryBudgetTile : public QFrame {
  Q_OBJECT

 public:
  using AmountChanged = std::function<void(std::optional<qint64> amount)>;  // none: no budget
  using IconChosen = std::function<void(const QString& iconName)>;

  CategoryBudgetTile(const CategoryBudgetItem& item, const QString& currencySymbol, AmountChanged onAmount,
                     IconChosen onIcon, QWidget* parent = nullptr);
  ~CategoryBudgetTile() override;

  // Shows a new state of the item; the field keeps what the user is typing.
  void setItem(const CategoryBudgetItem& item);
  const CategoryBudgetItem& item() const { return item_; }

  QLineEdit* amountField() const { return field_; }
  CategoryIconButton* iconButton() const { return icon_; }
  bool isEditing() const { return editing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void saveAmount();
  void showIconPicker();
  void applyAmountLook();

  CategoryBudgetItem item_;
  AmountChanged onAmount_;
  IconChosen onIcon_;
  CategoryIconButton* icon_;
  QLabel* name_;
  QLineEdit* field_;
  bool editing_ = false;
};

}  // namespace brumelo
