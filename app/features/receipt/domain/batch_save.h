#pragma once
// Saving the selected, analysed queue items as expenses in one go: the check that refuses a
// selection still holding waiting, failed or amount-less items, the expense made from each item,
// and the save itself. Once the expenses are stored, a failure to delete an image copy or to
// write the queue is logged and the save still counts as done.
#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "features/receipt/domain/batch_image_item.h"
#include "models/expense.h"

namespace brumelo {

class BatchQueueNotifier;

struct BatchSaveCheck {
  int waiting = 0;  // pending or analysing
  int failed = 0;
  int withoutAmount = 0;  // completed without an amount above 0
  int impossibleDate = 0;  // completed with a date or time no calendar has (2025-02-30, 25:99)
  std::vector<BatchImageItem> savable;

  bool refused() const { return waiting > 0 || failed > 0 || withoutAmount > 0 || impossibleDate > 0; }
  // The selected items, in queue order; `now` fills the parts a parsed date leaves out.
  static BatchSaveCheck of(const std::vector<BatchImageItem>& queue, const QSet<QString>& selectedIds,
                           const QDateTime& now);
};

// The local date and time of a parsed date ("YYYY-MM-DD") and time ("HH:mm") in epoch
// milliseconds; each part that does not read keeps `now`'s value. Nothing when what is read names
// no real moment (30 February, 25:99): it is never carried over into another day.
std::optional<qint64> parseDateTimeToMs(const QString& date, const std::optional<QString>& time, const QDateTime& now);

// Whether an analysed item's date and time name no real moment, so it waits for the user to
// correct it before it can be saved. An item without a date is saved at the current time.
bool batchDateTimeImpossible(const ParsedExpenseData& data, const QDateTime& now);

class BatchSaveService {
 public:
  struct Deps {
    std::function<std::vector<qint64>(const std::vector<Expense>&)> insertAll;  // one transaction
    std::function<std::optional<QString>(const QString& name)> categoryIdByName;
    std::function<QString(const QString& categoryId, const QString& store)> correctCategory;
    std::function<void(const QString& path)> removeFile;  // throws on failure
    std::shared_ptr<BatchQueueNotifier> queue;
    std::function<void()> dataChanged;
    Clock clock;
    QString noStoreName;  // "상호명 없음" in the interface language
  };

  explicit BatchSaveService(Deps deps);

  // Throws when the item's date or time is impossible.
  Expense expenseFor(const BatchImageItem& item) const;
  // Stores the expenses of `savable` (all or none: a failed insert throws and changes nothing),
  // then deletes their images and queue items and announces the change. Answers how many were saved.
  int save(std::vector<BatchImageItem> savable);  // a copy: the queue changes under it

 private:
  Deps deps_;
};

}  // namespace brumelo
