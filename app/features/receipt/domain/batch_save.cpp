/*
 * Sorts the selected queue items into savable ones and counted obstacles, then turns the savable
 * ones into stored expenses. BatchSaveCheck::of comes first, because expenseFor dereferences the
 * parsed data that the check has proved present. Both read dates through parseDateTimeToMs, so
 * they apply the same rules. Saving inserts before it deletes: images and queue items go only once
 * the expenses exist.
 */
#include "features/receipt/domain/batch_save.h"

#include <QStringList>

#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "features/receipt/domain/batch_queue_notifier.h"

namespace brumelo {

BatchSaveCheck BatchSaveCheck::of(const std::vector<BatchImageItem>& queue, const QSet<QString>& selectedIds,
                                  const QDateTime& now) {
  BatchSaveCheck check;
  for (const BatchImageItem& item : queue) {
    // The loop walks the queue, so a selected id that has already left it is counted nowhere; a
    // check can therefore be unrefused and still have nothing savable.
    if (!selectedIds.contains(item.id)) continue;
    switch (item.status) {
      case BatchImageStatus::pending:
      case BatchImageStatus::analyzing:
        ++check.waiting;
        break;
      case BatchImageStatus::failed:
        ++check.failed;
        break;
      case BatchImageStatus::completed:
        // Tested before the date, so an item lacking both an amount and a possible date counts
        // once, under withoutAmount.
        if (!item.parsedData || !(item.parsedData->amount > 0)) {
          ++check.withoutAmount;
        } else if (batchDateTimeImpossible(*item.parsedData, now)) {
          ++check.impossibleDate;
        } else {
          check.savable.push_back(item);
        }
        break;
    }
  }
  return check;
}

std::optional<qint64> parseDateTimeToMs(const QString& date, const std::optional<QString>& time,
                                        const QDateTime& now) {
  // Starts from the current moment and lets readable parts overwrite it. With now at 2025-06-10
  // 14:20, the date "2025-03" has two parts and is ignored, while the time "09:05" is read: the
  // result is 2025-06-10 09:05.
  int values[5] = {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute()};
  // Reads the parts into values from `first` on, stopping at the first that is not a whole number.
  const auto read = [&values](const QStringList& parts, int first, int count) {
    for (int i = 0; i < count; ++i) {
      bool ok = false;
      const int value = parts[i].toInt(&ok);
      // Parts read before the failure stay: "2025-xx-07" sets the year alone, and month and day
      // remain those of now.
      if (!ok) return;
      values[first + i] = value;
    }
  };
  if (date.contains(u'-')) {
    const QStringList parts = date.split(u'-');
    if (parts.size() == 3) read(parts, 0, 3);
  }
  if (time && !time->isEmpty()) {
    const QStringList parts = time->split(u':');
    // Seconds are allowed but ignored: "12:30:45" reads as 12:30, while "12" has no second part
    // and changes nothing.
    if (parts.size() >= 2) read(parts, 3, 2);
  }
  // Checks the mixture of read and default parts, not just the text: "2025-02-xx" read on 31
  // January becomes 2025-02-31 and gives nothing.
  if (!QDate(values[0], values[1], values[2]).isValid() || values[3] < 0 || values[3] > 23 || values[4] < 0 ||
      values[4] > 59) {
    return std::nullopt;
  }
  return calendar::localDateTime(values[0], values[1], values[2], values[3], values[4]).toMSecsSinceEpoch();
}

bool batchDateTimeImpossible(const ParsedExpenseData& data, const QDateTime& now) {
  // With an empty date even the time "25:99" is acceptable, because expenseFor then takes the
  // current time and does not look at the parsed one.
  return !data.date.isEmpty() && !parseDateTimeToMs(data.date, data.time, now);
}

BatchSaveService::BatchSaveService(Deps deps) : deps_(std::move(deps)) {}

Expense BatchSaveService::expenseFor(const BatchImageItem& item) const {
  const ParsedExpenseData& data = *item.parsedData;
  // Stays in force when the category is blank or its name has no id.
  QString suggested = QStringLiteral("other");
  if (!data.category.isEmpty()) {
    if (const std::optional<QString> id = deps_.categoryIdByName(data.category)) suggested = *id;
  }
  QString chosen = suggested;
  // A category on an item the user edited is kept as it is; history may replace it only on
  // untouched items with a store name.
  if (!item.isUserEdited && !data.store.isEmpty() && deps_.correctCategory) {
    try {
      // If this throws, the assignment does not happen and chosen still holds the suggestion, so
      // the item can be saved anyway.
      chosen = deps_.correctCategory(suggested, data.store);
    } catch (...) {
      logWarning(lcAiAnalysis(),
                 QStringLiteral("[DesktopBatchQueue] 카테고리 보정 실패: %1").arg(errorText(std::current_exception())));
    }
  }
  const QDateTime now = deps_.clock();
  Expense expense;
  expense.store = data.store.isEmpty() ? deps_.noStoreName : data.store;
  expense.amount = data.amount;
  expense.categoryId = chosen;
  if (data.date.isEmpty()) {
    expense.date = now.toMSecsSinceEpoch();
  } else if (const std::optional<qint64> when = parseDateTimeToMs(data.date, data.time, now)) {
    expense.date = *when;
  } else {
    // The clock is read again here, later than in the check, so a date that borrows parts from now
    // can pass there and still fail here.
    throw AppException(QStringLiteral("The item %1 has an impossible date or time").arg(item.id));
  }
  expense.originalText = item.ocrText;
  expense.createdAt = now;
  expense.updatedAt = now;
  expense.inputSource = ExpenseInputSource::scan;
  // Holds the category from before the correction, so it differs from categoryId when history
  // changed the choice.
  expense.aiSuggestedCategoryId = suggested;
  return expense;
}

int BatchSaveService::save(std::vector<BatchImageItem> savable) {
  std::vector<Expense> expenses;
  expenses.reserve(savable.size());
  // Every expense is built before the insert, so one impossible date stops the save while nothing
  // is stored yet.
  for (const BatchImageItem& item : savable) expenses.push_back(expenseFor(item));
  static_cast<void>(deps_.insertAll(expenses));  // throws: nothing stored, queue and images kept

  // The expenses are stored: what fails from here on is told in the log, not as a failed save.
  QStringList ids;
  for (const BatchImageItem& item : savable) {
    // Listed before the image is touched, so a file that cannot be deleted does not keep a stored
    // item in the queue, where it could be saved twice.
    ids << item.id;
    if (!item.imagePath || item.imagePath->isEmpty()) continue;
    try {
      deps_.removeFile(*item.imagePath);
    } catch (...) {
      logWarning(lcAiAnalysis(), QStringLiteral("[DesktopBatchQueue] Could not delete a saved receipt image: %1")
                                     .arg(errorText(std::current_exception())));
    }
  }
  try {
    deps_.queue->removeItems(ids);
  } catch (...) {
    logWarning(lcAiAnalysis(), QStringLiteral("[DesktopBatchQueue] Could not clear the saved items from the queue: %1")
                                   .arg(errorText(std::current_exception())));
  }
  // Runs even when clearing the queue failed, since the expenses are stored either way.
  if (deps_.dataChanged) deps_.dataChanged();
  return static_cast<int>(savable.size());
}

}  // namespace brumelo
