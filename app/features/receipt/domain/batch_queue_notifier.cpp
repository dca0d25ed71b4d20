/*
 * Holds the batch queue as an observable list, mirrors each change to the repository, and merges
 * items that describe the same payment. Changes go to the list first and to the repository second.
 * An update that carries parsed data starts a match check against the completed items, and a match
 * folds the new item into the older one. Only one merge runs at a time: checks that arrive
 * meanwhile wait by id and run when it ends. Ids that disappeared through a merge are remembered,
 * so that they can be told apart from deleted ones.
 */
#include "features/receipt/domain/batch_queue_notifier.h"

#include <QScopeGuard>
#include <cmath>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "features/receipt/domain/batch_queue_repository.h"
#include "features/receipt/domain/image_storage_service.h"
#include "core/saturating_add.h"

namespace brumelo {
namespace {

void noteQueue(const QString& line) { logLine(lcAiAnalysis(), QStringLiteral("[BatchQueue] ") + line); }

// The bound lies just under the largest qint64, about 9.22e18, because converting a double outside
// that range is undefined. NaN and infinity are caught by the first test.
qint64 wholeAmount(double amount) {
  if (!std::isfinite(amount) || std::abs(amount) >= 9.0e18) return 0;  // never matches
  return truncatedAmount(amount);
}

}  // namespace

// The clearing runs before the notifier exists, so no queued item can refer to what is removed. If
// it fails, the error is logged and the queue is still created.
const Provider<std::shared_ptr<BatchQueueNotifier>> batchQueueProvider{
    "batchQueueProvider", [](Ref& ref) {
      BatchQueueNotifier::Deps deps;
      deps.repository = ref.watch(batchQueueRepositoryProvider);
      // The queue starts empty: the rows and image copies of earlier runs belong to no item.
      try {
        const int rows = deps.repository->removeEarlierRuns();
        const int copies = removeReceiptCopies();
        if (rows > 0 || copies > 0) {
          logLine(lcAiAnalysis(),
                  QStringLiteral("[BatchQueue] Removed %1 rows and %2 image copies of earlier runs").arg(rows).arg(copies));
        }
      } catch (...) {
        logWarning(lcAiAnalysis(), QStringLiteral("[BatchQueue] Clearing earlier runs failed: %1")
                                       .arg(errorText(std::current_exception())));
      }
      deps.clock = ref.watch(clockProvider);
      // Only a copy in the receipts folder, as every other delete of a queue image.
      deps.removeFile = [](const QString& path) {
        // The error stops here because a merge calls this halfway through; a throw would leave the
        // older item updated and the merged one still queued.
        try {
          deleteReceiptCopy(path);
        } catch (...) {
          logLine(lcAiAnalysis(), QStringLiteral("[BatchQueue] Could not delete ") + path);
        }
      };
      return std::make_shared<BatchQueueNotifier>(std::move(deps));
    }};

// The matcher takes its clock from `deps_`, since the parameter has already been moved from.
BatchQueueNotifier::BatchQueueNotifier(Deps deps) : StateHolder({}), deps_(std::move(deps)), matching_(deps_.clock) {}

// The pointer leads into the current list and is valid only until the next change of state. Copy
// the item before calling anything that updates the queue.
const BatchImageItem* BatchQueueNotifier::find(const QString& id) const {
  for (const BatchImageItem& item : state()) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

void BatchQueueNotifier::addItems(std::vector<BatchImageItem> items) {
  std::vector<BatchImageItem> next = state();
  next.insert(next.end(), items.begin(), items.end());
  setState(std::move(next));
  deps_.repository->insertAll(items);
}

// An id that is not queued leaves the content as it was, but the state is still set again.
void BatchQueueNotifier::replaceInList(const BatchImageItem& item) {
  std::vector<BatchImageItem> next = state();
  for (BatchImageItem& queued : next) {
    if (queued.id == item.id) queued = item;
  }
  setState(std::move(next));
}

void BatchQueueNotifier::updateItem(const BatchImageItem& item) {
  replaceInList(item);
  static_cast<void>(deps_.repository->update(item));
}

void BatchQueueNotifier::removeItem(const QString& id) {
  std::vector<BatchImageItem> next;
  for (const BatchImageItem& item : state()) {
    if (item.id != id) next.push_back(item);
  }
  setState(std::move(next));
  deps_.repository->remove(id);
}

void BatchQueueNotifier::removeItems(const QStringList& ids) {
  std::vector<BatchImageItem> next;
  for (const BatchImageItem& item : state()) {
    if (!ids.contains(item.id)) next.push_back(item);
  }
  setState(std::move(next));
  deps_.repository->removeAll(ids);
}

// An item deleted in the meantime is ignored, so a late update can't bring it back. Without parsed
// data there is nothing to compare, and the update is all that happens.
void BatchQueueNotifier::updateItemAndCheckMatching(const BatchImageItem& item) {
  if (!find(item.id)) return;
  updateItem(item);
  if (!item.parsedData) return;
  if (merging_) {
    // Only the id is kept, once, so the check later runs on the item as it is then.
    if (!waiting_.contains(item.id)) waiting_.append(item.id);
    return;
  }
  checkMatching(item);
}

void BatchQueueNotifier::checkMatching(const BatchImageItem& item) {
  const ParsedExpenseData& data = *item.parsedData;
  // A copy: a merge changes the list.
  const std::vector<BatchImageItem> candidates = state();
  // The first match in list order wins and ends the search, so one check merges at most once.
  for (const BatchImageItem& candidate : candidates) {
    if (candidate.id == item.id || candidate.status != BatchImageStatus::completed || !candidate.parsedData) continue;
    const ParsedExpenseData& other = *candidate.parsedData;
    if (matching_.isMatch(wholeAmount(data.amount), wholeAmount(other.amount), data.date, other.date, false, data.store,
                          other.store, data.time, other.time)) {
      mergeItems(item, candidate);
      return;
    }
  }
}

// Prefers the existing item and fills gaps from the added one. The longer store name wins and a
// tie keeps the existing name: "GS25" against "GS25 강남점" gives the latter. An empty time counts as
// missing, but an item list that is present wins even when it has no entries. The budget exclusion
// is always reset.
ParsedExpenseData BatchQueueNotifier::mergeParsedData(const ParsedExpenseData& existing,
                                                      const ParsedExpenseData& added) {
  ParsedExpenseData merged;
  merged.store = added.store.size() > existing.store.size() ? added.store : existing.store;
  merged.amount = existing.amount;
  merged.category = existing.category;
  merged.date = existing.date;
  merged.time = existing.time && !existing.time->isEmpty() ? existing.time : added.time;
  merged.items = existing.items ? existing.items : added.items;
  merged.isExcludedFromBudget = false;
  return merged;
}

// The existing item survives under its own id, and the added one becomes a linked source. Both
// references must point outside the queue's list, because the updates below replace it while they
// are still in use.
void BatchQueueNotifier::mergeItems(const BatchImageItem& added, const BatchImageItem& existing) {
  if (merging_) {
    noteQueue(QStringLiteral("_mergeItems SKIPPED (already merging)"));
    return;
  }
  merging_ = true;
  bool finished = false;
  // A write that fails ends the merge with its error; the flag is cleared and the checks that
  // waited still run, so later checks are not held back.
  const auto settle = qScopeGuard([this, &finished] {
    merging_ = false;
    if (finished) return;
    // The guard may run while an exception is already on its way out, and a second one escaping
    // from it would end the program.
    try {
      processWaitingChecks();
    } catch (...) {
      logWarning(lcAiAnalysis(), QStringLiteral("[BatchQueue] A waiting match check failed after a failed merge: %1")
                                     .arg(errorText(std::current_exception())));
    }
  });
  auto source = std::make_shared<LinkedSource>();
  source->sourceType = added.sourceType;
  source->imagePath = added.imagePath;
  source->ocrText = added.ocrText;
  source->addedAt = deps_.clock();
  BatchImageItem updated = existing;
  updated.parsedData =
      std::make_shared<const ParsedExpenseData>(mergeParsedData(*existing.parsedData, *added.parsedData));
  updated.linkedSources.push_back(std::move(source));
  // The surviving item is written before the added one is removed, so if this write throws, the
  // added item is still in the queue.
  updateItem(updated);
  if (added.imagePath && added.sourceType == PaymentSourceType::camera && deps_.removeFile) {
    deps_.removeFile(*added.imagePath);
  }
  // Recorded before the removal, so whoever reacts to the list change already sees a merge and not
  // a deletion. Further payments of this id are still accepted because of it.
  mergedAway_.insert(added.id);
  removeItem(added.id);
  // Cleared before the waiting checks run, since they would otherwise only put themselves back in
  // the waiting list. Setting `finished` keeps the guard from running them a second time.
  merging_ = false;
  finished = true;
  processWaitingChecks();
}

void BatchQueueNotifier::processWaitingChecks() {
  if (waiting_.isEmpty()) return;
  // Empties the waiting list before the loop, so ids that arrive during these checks collect in a
  // fresh list and are not lost.
  const QStringList ids = std::exchange(waiting_, {});
  for (const QString& id : ids) {
    // Looked up anew for each id, because an earlier check in this loop may have merged the item
    // away. With a and b waiting, b is skipped if the check of a removed it, and is compared with
    // its merged data if a was folded into it.
    const BatchImageItem* found = find(id);
    if (!found || found->status != BatchImageStatus::completed || !found->parsedData) continue;
    if (merging_) {
      if (!waiting_.contains(id)) waiting_.append(id);
      continue;
    }
    const BatchImageItem item = *found;  // the check may change the list
    checkMatching(item);
  }
}

}  // namespace brumelo
