#pragma once
// What the batch screen does to the queue, without its widgets: taking dropped or picked images
// (at most ten items in the queue, each image copied into the receipts folder first), and
// applying the results of an analysis run to the items it was handed.
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/result.h"
#include "features/receipt/domain/batch_analysis_service.h"

namespace brumelo {

class BatchQueueNotifier;

class BatchQueueIntake {
 public:
  static constexpr int kMaxItems = 10;

  struct Deps {
    std::shared_ptr<BatchQueueNotifier> queue;
    std::function<Result<QString>(const QString& path)> copyImage;
    Clock clock;
    std::function<std::chrono::system_clock::time_point()> microsecondClock;  // the ids' start
  };

  struct Added {
    int added = 0;
    int failedCopies = 0;
  };

  explicit BatchQueueIntake(Deps deps);

  // How many more images the queue takes (0 or less: none).
  int remaining() const;
  // The dropped paths that are images (by their lower-cased ending), in order, at most `remaining`.
  QStringList acceptedDrops(const QStringList& paths) const;
  // Copies the images and queues one pending gallery item per copy, in one addItems call. An
  // item's id is "<start µs>_<position>_<hash of the copy's path>", the position counting failed
  // copies too.
  Added copyAndAddFiles(const QStringList& paths);

  // Items left `analyzing` by a run that was cut short go back to `pending`.
  void resetInterruptedAnalyses();

  // Applies one result of a run that was handed `runIds`. A result for an item deleted meanwhile is
  // ignored; a further payment ("<id>_<n>") becomes a new completed item while its base item is
  // still queued or was merged into another one, not once the user deleted it.
  void applyResult(const BatchAnalysisResult& result, const QSet<QString>& runIds);

 private:
  Deps deps_;
};

}  // namespace brumelo
