/*
 * Turns each queue item into one full table row and applies inserts, updates and deletes to it
 * through the shared expense database. Inserting and updating both build their values in rowOf, so
 * a column added there reaches both paths. Calls over several items open a Transaction first and
 * commit as their last step, so an exception on the way leaves before the commit.
 */
#include "features/receipt/domain/batch_queue_repository.h"

#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "data/expense_database.h"

namespace brumelo {

namespace {
const QString kTable = QStringLiteral("batch_receipt_queue");
}

const Provider<std::shared_ptr<BatchQueueRepository>> batchQueueRepositoryProvider{
    "batchQueueRepositoryProvider", [](Ref& ref) {
      return std::make_shared<BatchQueueRepository>(ref.watch(expenseDatabaseProvider), ref.watch(clockProvider));
    }};

BatchQueueRepository::BatchQueueRepository(std::shared_ptr<ExpenseDatabase> database, Clock clock)
    : database_(std::move(database)), clock_(std::move(clock)) {}

// An item not yet analysed has no parsed data, so its parsed columns get a default SqlValue
// instead of the call failing; the same item's row is filled in by a later update.
Row BatchQueueRepository::rowOf(const BatchImageItem& item, const QDateTime& now) {
  const ParsedExpenseData* parsed = item.parsedData.get();
  Row row;
  row.append(QStringLiteral("id"), item.id);
  row.append(QStringLiteral("image_path"), item.imagePath.value_or(QString()));
  row.append(QStringLiteral("captured_at"), item.capturedAt.toMSecsSinceEpoch());
  row.append(QStringLiteral("status"), statusName(item.status));
  row.append(QStringLiteral("parsed_store"), parsed ? SqlValue(parsed->store) : SqlValue());
  row.append(QStringLiteral("parsed_amount"), parsed ? SqlValue(parsed->amount) : SqlValue());
  row.append(QStringLiteral("parsed_date"), parsed ? SqlValue(parsed->date) : SqlValue());
  row.append(QStringLiteral("parsed_time"), parsed ? SqlValue(parsed->time) : SqlValue());
  row.append(QStringLiteral("parsed_category_id"), parsed ? SqlValue(parsed->category) : SqlValue());
  row.append(QStringLiteral("ocr_text"), SqlValue(item.ocrText));
  row.append(QStringLiteral("created_at"), now.toMSecsSinceEpoch());
  row.append(QStringLiteral("source_type"), sourceTypeName(item.sourceType));
  row.append(QStringLiteral("notification_app_name"), SqlValue(item.notificationAppName));
  row.append(QStringLiteral("linked_sources"), LinkedSource::listToJson(item.linkedSources));
  // No field of the item feeds this column, so inserts and updates alike write it without a value.
  row.append(QStringLiteral("parsed_is_excluded_from_budget"), SqlValue());
  return row;
}

void BatchQueueRepository::insertAll(const std::vector<BatchImageItem>& items) {
  Database& db = database_->database();
  // Read once for the whole call, so all rows of one batch carry the same created_at.
  const QDateTime now = clock_();
  Transaction transaction(db);
  for (const BatchImageItem& item : items) db.insert(kTable, rowOf(item, now));
  transaction.commit();
}

int BatchQueueRepository::update(const BatchImageItem& item) {
  // Nothing is logged per write: an answer of many payments writes each of them, and what they
  // hold is the user's.
  Database& db = database_->database();
  return db.update(kTable, rowOf(item, clock_()), QStringLiteral("id = ?"), {item.id});
}

void BatchQueueRepository::remove(const QString& id) {
  database_->database().execute(QStringLiteral("DELETE FROM batch_receipt_queue WHERE id = ?"), {id});
}

int BatchQueueRepository::removeEarlierRuns() {
  // Without a WHERE clause this also deletes rows the present run has written, so it belongs
  // before the first insertAll.
  return database_->database().execute(QStringLiteral("DELETE FROM batch_receipt_queue"));
}

void BatchQueueRepository::removeAll(const QStringList& ids) {
  // Leaves before the database is asked for, so an empty list opens no transaction.
  if (ids.isEmpty()) return;
  Database& db = database_->database();
  Transaction transaction(db);
  // An id without a row matches nothing and does not stop the deletes after it.
  for (const QString& id : ids) db.execute(QStringLiteral("DELETE FROM batch_receipt_queue WHERE id = ?"), {id});
  transaction.commit();
}

}  // namespace brumelo
