#pragma once
// The delete dialog of the category management screen: the category, and when it has expenses a
// warning with their count and a choice of the category they move to ("other" at first).
// Cancel cancels; Delete hands over the chosen target and leaves the dialog open: the screen
// closes it once the category is deleted.
#include <functional>
#include <vector>

#include "features/category/presentation/category_management_ui_state.h"
#include "widgets/entry_dialog.h"

class QComboBox;
class QPushButton;

namespace brumelo {

class CategoryDeleteDialog : public EntryDialog {
  Q_OBJECT
 public:
  CategoryDeleteDialog(QWidget* context, CategoryDeleteInfo info, const std::vector<Category>& movable,
                       std::function<void(const QString& target)> onConfirm);

  const CategoryDeleteInfo& info() const { return info_; }
  // Null when the category has no expenses.
  QComboBox* targetChoice() const { return target_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* deleteButton() const { return delete_; }
  void setProcessing(bool processing);

 private:
  CategoryDeleteInfo info_;
  QComboBox* target_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* delete_ = nullptr;
};

}  // namespace brumelo
