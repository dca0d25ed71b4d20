#pragma once
// The batch receipt queue: the ordered items that the batch screen shows, analyses and saves. It
// lives for the whole run of the program and starts empty. Each operation changes the list first
// (the listeners hear it at once), then writes the table; a write that throws reaches the caller
// and the list keeps the change. An item that arrives analysed is merged into the first completed
// item that describes the same payment, so a receipt and its payment message end up as one.
//
// Writes are synchronous, so a second match check can arrive during a merge only from a listener
// of the merge's own list changes: it waits and runs, in order of arrival, when the merge ends.
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/providers/state_holder.h"
#include "features/receipt/domain/batch_image_item.h"
#include "features/receipt/domain/transaction_matching_service.h"

namespace brumelo {

class BatchQueueRepository;

class BatchQueueNotifier : public StateHolder<std::vector<BatchImageItem>> {
 public:
  struct Deps {
    std::shared_ptr<BatchQueueRepository> repository;
    Clock clock;
    // Deletes an image file; a failure is ignored.
    std::function<void(const QString& path)> removeFile;
  };

  explicit BatchQueueNotifier(Deps deps);

  const std::vector<BatchImageItem>& items() const { return state(); }
  const BatchImageItem* find(const QString& id) const;

  void addItems(std::vector<BatchImageItem> items);
  // Replaces every item with the item's id in place (none: the list stays); writes either way.
  void updateItem(const BatchImageItem& item);
  void removeItem(const QString& id);
  void removeItems(const QStringList& ids);
  // As updateItem for an item still queued, then the match check; an item no longer queued is
  // neither written nor checked.
  void updateItemAndCheckMatching(const BatchImageItem& item);

  bool isMerging() const { return merging_; }
  // Whether the item of this id left the queue by being merged into another (not by a removal).
  bool wasMergedAway(const QString& id) const { return mergedAway_.contains(id); }

  // The parsed expense of `existing` after `added` is folded into it.
  static ParsedExpenseData mergeParsedData(const ParsedExpenseData& existing, const ParsedExpenseData& added);

 private:
  void replaceInList(const BatchImageItem& item);
  void checkMatching(const BatchImageItem& item);
  void mergeItems(const BatchImageItem& added, const BatchImageItem& existing);
  void processWaitingChecks();

  Deps deps_;
  TransactionMatchingService matching_;
  bool merging_ = false;
  QStringList waiting_;  // ids whose check arrived during a merge, in order, once each
  QSet<QString> mergedAway_;
};

extern const Provider<std::shared_ptr<BatchQueueNotifier>> batchQueueProvider;

}  // namespace brumelo
