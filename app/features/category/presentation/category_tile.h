#pragma once
// One category row: its icon on a rounded square and its name. A click, Enter or Space opens it
// for editing. While the pointer is over the row, or the keyboard focus is on it, the row is
// highlighted and shows an edit button and, for a category that can be deleted, a delete button
// (Delete on the focused row does the same); otherwise a three-dot mark.
#include <functional>

#include "models/category.h"
#include "widgets/click_card.h"

class QLabel;
class QPushButton;

namespace brumelo {

class CategoryTile : public ClickCard {
  Q_OBJECT
 public:
  // Without `onDelete` the row has no delete button.
  CategoryTile(Category category, std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent);

  const Category& category() const { return category_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* deleteButton() const { return delete_; }
  bool isHighlighted() const { return highlighted_; }
  // Drawn lifted while it is dragged.
  void setLifted(bool lifted);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refresh();

  Category category_;
  std::function<void()> onDelete_;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QLabel* dots_ = nullptr;
  bool hovered_ = false;
  bool lifted_ = false;
  bool highlighted_ = false;
};

}  // namespace brumelo
