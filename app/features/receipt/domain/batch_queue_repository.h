#pragma once
// Mirrors the batch receipt queue into the table `batch_receipt_queue`, which is written and never
// read: the queue itself lives in memory and is empty at each start. Every value is bound. A
// failure throws; a call over several rows commits all of them or none.
#include <QStringList>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/row.h"
#include "features/receipt/domain/batch_image_item.h"

namespace brumelo {

class ExpenseDatabase;

class BatchQueueRepository {
 public:
  BatchQueueRepository(std::shared_ptr<ExpenseDatabase> database, Clock clock);

  // Plain inserts in one transaction: an id already stored fails the whole call.
  void insertAll(const std::vector<BatchImageItem>& items);
  // Rewrites the item's row (an id without a row changes nothing); answers the rows changed.
  int update(const BatchImageItem& item);
  void remove(const QString& id);
  // Nothing for no ids; else the deletes in one transaction.
  void removeAll(const QStringList& ids);

  // Deletes the rows earlier runs left: the queue starts empty, so nobody reads them. Answers how
  // many.
  int removeEarlierRuns();

  // The complete row written for `item`, `created_at` being `now`.
  static Row rowOf(const BatchImageItem& item, const QDateTime& now);

 private:
  std::shared_ptr<ExpenseDatabase> database_;
  Clock clock_;
};

extern const Provider<std::shared_ptr<BatchQueueRepository>> batchQueueRepositoryProvider;

}  // namespace brumelo
