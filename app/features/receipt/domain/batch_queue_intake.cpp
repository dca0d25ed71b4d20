/*
 * Feeds images into the batch queue and writes analysis results back to it. Paths are filtered by
 * ending and free places, copied, and added as pending items. Once a run has answered, each result
 * is matched by id to a queued item, or becomes a new item if it is a further payment. The queue
 * notifier holds all the state; this class keeps only its dependencies.
 */
#include "features/receipt/domain/batch_queue_intake.h"

#include <QHash>
#include <QRegularExpression>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "features/receipt/domain/batch_queue_notifier.h"

namespace brumelo {
namespace {

constexpr int kCopyChunk = 5;

// Judges by the ending alone, without opening the file: "A.JPG" passes, and an image without an
// ending does not.
bool isImagePath(const QString& path) {
  static const QStringList endings{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"),
                                   QStringLiteral(".gif"), QStringLiteral(".bmp"),  QStringLiteral(".webp")};
  const QString lower = path.toLower();
  for (const QString& ending : endings) {
    if (lower.endsWith(ending)) return true;
  }
  return false;
}

}  // namespace

// Only the microsecond clock has a default. The queue, the copy function and the other clock are
// used without a test, so the caller must set them.
BatchQueueIntake::BatchQueueIntake(Deps deps) : deps_(std::move(deps)) {
  if (!deps_.microsecondClock) deps_.microsecondClock = [] { return std::chrono::system_clock::now(); };
}

// The size is made an int before the subtraction. With 12 items queued this gives -2, where
// unsigned arithmetic would wrap to a huge number.
int BatchQueueIntake::remaining() const { return kMaxItems - static_cast<int>(deps_.queue->items().size()); }

QStringList BatchQueueIntake::acceptedDrops(const QStringList& paths) const {
  QStringList accepted;
  for (const QString& path : paths) {
    // Only accepted images use up a place. With 8 items queued, two places are free, and other
    // files between the images do not count.
    if (accepted.size() >= remaining()) break;
    if (isImagePath(path)) accepted << path;
  }
  return accepted;
}

// Does not test the queue limit, so the paths must already be cut to what remaining() allows.
BatchQueueIntake::Added BatchQueueIntake::copyAndAddFiles(const QStringList& paths) {
  // Read once, so all ids of this call share the same start and differ by position.
  const qint64 start =
      std::chrono::duration_cast<std::chrono::microseconds>(deps_.microsecondClock().time_since_epoch()).count();
  Added outcome;
  std::vector<BatchImageItem> items;
  // Copies run a chunk at a time; each copy is a plain file copy on this thread.
  for (qsizetype chunk = 0; chunk < paths.size(); chunk += kCopyChunk) {
    // The inner bound stops the last chunk at the end of the list: seven paths run as 0 to 4, then
    // 5 and 6.
    for (qsizetype index = chunk; index < std::min(paths.size(), chunk + kCopyChunk); ++index) {
      const Result<QString> copied = deps_.copyImage(paths[index]);
      if (copied.isFailure()) {
        ++outcome.failedCopies;
        continue;
      }
      BatchImageItem item;
      // The mask clears the top bit, which keeps the hash within the positive 63-bit range.
      item.id = QStringLiteral("%1_%2_%3").arg(start).arg(index).arg(qHash(copied.data()) & 0x7fffffffffffffffULL);
      item.imagePath = copied.data();
      item.capturedAt = deps_.clock();
      item.sourceType = PaymentSourceType::gallery;
      items.push_back(std::move(item));
    }
  }
  // Counted before the move below, which leaves `items` without its content.
  outcome.added = static_cast<int>(items.size());
  if (!items.empty()) deps_.queue->addItems(std::move(items));
  return outcome;
}

void BatchQueueIntake::resetInterruptedAnalyses() {
  // A copy, because each updateItem call replaces the queue's list.
  const std::vector<BatchImageItem> items = deps_.queue->items();
  for (const BatchImageItem& item : items) {
    if (item.status != BatchImageStatus::analyzing) continue;
    BatchImageItem pending = item;
    pending.status = BatchImageStatus::pending;
    deps_.queue->updateItem(pending);
  }
}

void BatchQueueIntake::applyResult(const BatchAnalysisResult& result, const QSet<QString>& runIds) {
  const BatchImageItem* found = deps_.queue->find(result.id);
  if (!found) {
    // The greedy group splits off only the last number: "1700_0_55_1" gives the base "1700_0_55".
    // An ordinary id fits the pattern too, but "1700_0_55" gives "1700_0", which is no item of the
    // run, so the late result of a deleted item is dropped below.
    static const QRegularExpression further(QStringLiteral("^(.*)_\\d+$"));
    const QRegularExpressionMatch match = further.match(result.id);
    if (!result.success || !result.parsedData || !match.hasMatch()) return;
    const QString base = match.captured(1);
    // Only a further payment of an item of this run that is still queued, or that a match merged
    // into another item meanwhile: its payment is an item of its own. An item the user deleted
    // takes its payments with it.
    if (!runIds.contains(base) || (!deps_.queue->find(base) && !deps_.queue->wasMergedAway(base))) return;
    BatchImageItem item;
    item.id = result.id;
    item.imagePath = result.imagePath;
    item.capturedAt = deps_.clock();
    item.status = BatchImageStatus::completed;
    item.parsedData = std::make_shared<const ParsedExpenseData>(*result.parsedData);
    item.ocrText = result.ocrText;
    item.sourceType = PaymentSourceType::gallery;
    // Added first, because updateItemAndCheckMatching returns at once for an id that is not in the
    // queue.
    deps_.queue->addItems({item});
    deps_.queue->updateItemAndCheckMatching(item);
    return;
  }
  if (!runIds.contains(result.id)) return;  // an item added again after a delete is not this run's
  if (result.shouldDelete) {
    deps_.queue->removeItem(result.id);
    return;
  }
  // Copied before any update, since `found` points into the list that the update replaces.
  BatchImageItem updated = *found;
  updated.status = result.success ? BatchImageStatus::completed : BatchImageStatus::failed;
  // A result without data clears an earlier expense, so a failed item does not keep old values.
  updated.parsedData = result.parsedData ? std::make_shared<const ParsedExpenseData>(*result.parsedData) : nullptr;
  updated.ocrText = result.ocrText;
  updated.errorMessage = result.errorMessage;
  updated.isRateLimited = result.isRateLimited;
  try {
    deps_.queue->updateItemAndCheckMatching(updated);
  } catch (...) {
    logWarning(lcAiAnalysis(),
               QStringLiteral("[DesktopBatchQueue] Match check failed: %1").arg(errorText(std::current_exception())));
    // An error during the match check must not lose the analysis, so the result is stored again
    // without a check.
    deps_.queue->updateItem(updated);
  }
}

}  // namespace brumelo
