#pragma once
// The panel beside the batch list that shows one queue item in full: its status, what the analysis
// read, why it failed, the receipt image, the sources merged into it and the recognised text. With
// no item it asks the user to pick one.
#include <QWidget>
#include <functional>
#include <optional>

#include "features/receipt/domain/batch_image_item.h"

class QScrollArea;

namespace brumelo {

class BatchQueuePreview : public QWidget {
  Q_OBJECT
 public:
  explicit BatchQueuePreview(QWidget* parent = nullptr);

  // Shows `item` (none: the no-selection text); `edit` is the manual entry of a completed item.
  // The same item again keeps what is shown.
  void showItem(const std::optional<BatchImageItem>& item, const QString& currencySymbol, std::function<void()> edit);

 private:
  QWidget* noSelection(QWidget* parent);
  QWidget* details(const BatchImageItem& item, const QString& symbol, QWidget* parent);

  QScrollArea* scroll_;
  std::optional<BatchImageItem> shown_;
  QString symbol_;
  bool built_ = false;
  std::function<void()> edit_;
};

}  // namespace brumelo
