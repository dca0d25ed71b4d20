#pragma once
// One queue item in the batch list: a check box for the selection, the status, what the analysis
// read (store, amount, category) or why it failed, and the item's edit and delete buttons. A click
// elsewhere on the card previews the item; a right click offers edit and delete as a menu.
#include <functional>

#include "features/receipt/domain/batch_image_item.h"
#include "widgets/click_card.h"

class QCheckBox;
class QPushButton;

namespace brumelo {

class BatchQueueCard : public ClickCard {
  Q_OBJECT
 public:
  struct View {
    bool selected = false;
    bool previewed = false;
    QString currencySymbol;
    bool dateToCheck = false;  // the analysed date or time names no real moment
  };
  struct Actions {
    std::function<void()> preview;
    std::function<void()> toggleSelection;
    std::function<void()> remove;
    std::function<void()> edit;  // empty: the item cannot be edited (not analysed)
  };

  BatchQueueCard(const BatchImageItem& item, const View& view, Actions actions, QWidget* parent = nullptr);

  QCheckBox* checkBox() const { return check_; }
  QPushButton* editButton() const { return edit_; }  // null without the edit action
  QPushButton* deleteButton() const { return delete_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QWidget* statusIcon(const BatchImageItem& item, bool dateToCheck);
  QWidget* info(const BatchImageItem& item, const View& view);

  Actions actions_;
  QCheckBox* check_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
};

}  // namespace brumelo
