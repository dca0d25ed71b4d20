#include "features/data_transfer/domain/expense_data_reset.h"

#include "data/database.h"

namespace brumelo {

namespace {

// A statement of this many deletes takes a few milliseconds on a large ledger, so the chunk's
// clock is read often enough.
constexpr int kRowsPerStatement = 500;

const QLatin1String kResetTables[] = {QLatin1String("expenses"), QLatin1String("no_spend_days"),
                                      QLatin1String("monthly_budget_history"), QLatin1String("streak_history"),
                                      QLatin1String("user_stats")};

int rowCount(Database& database, const QString& table) {
  const std::optional<Row> row = database.queryFirst(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
  return row ? static_cast<int>(row->value(QStringLiteral("n")).integer().value_or(0)) : 0;
}

}  // namespace

QCoro::Task<> resetExpenseData(Database& database, ResetProgress progress, ChunkPacing pacing) {
  const QString work = QStringLiteral("the reset");
  Transaction all(database);
  int total = 0;
  for (const QLatin1String table : kResetTables) total += rowCount(database, table);
  const int perStatement = pacing.chunkRows > 0 ? pacing.chunkRows : kRowsPerStatement;
  int deleted = 0;
  ChunkClock chunk(pacing);
  for (const QLatin1String table : kResetTables) {
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 LIMIT ?)").arg(table);
    int removed = 0;
    do {
      removed = database.execute(sql, {perStatement});
      deleted += removed;
      if (chunk.add(removed) && deleted < total) {
        if (progress) progress(deleted, total);
        co_await chunk.nextChunk();
        requireOpenTransaction(database, work);
      }
    } while (removed == perStatement);
  }
  // The commit waits for the disk on a worker thread; the window keeps answering meanwhile.
  std::vector<std::function<void()>> reports = co_await all.commitOffThread();
  co_await chunk.runReports(std::move(reports));
  if (progress) progress(deleted, total);
}

}  // namespace brumelo
