#include "features/data_transfer/domain/expense_data_reset.h"

#include "core/log_categories.h"
#include "core/error.h"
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

// Deleting every row changes every page of the ledger. Once the changed pages outgrow the page
// cache, SQLite writes them out in the middle of the transaction and waits for the disk inside a
// single chunk (40 to 65 ms on a ledger of 100,000 expenses). Up to this much the changed pages
// stay in memory until the commit, which waits for the disk on its worker thread instead; a larger
// ledger spills past it as before.
constexpr int kSpillAfterKiB = 64 * 1024;

// Raises the point at which the connection spills changed pages for the reset's lifetime, and
// puts back what was there.
class SpillLater {
 public:
  // SQLite reads a positive number here also as a yes or no from its low byte (4096 reads as
  // "off"), so the point is given in KiB, a negative number, and put back as 1, the default: spill
  // once the cache is full.
  explicit SpillLater(Database& database) : database_(database) {
    const std::optional<Row> row = database.queryFirst(QStringLiteral("PRAGMA cache_spill"));
    wasOn_ = !row || row->value(QStringLiteral("cache_spill")).integer().value_or(1) != 0;
    database.execute(QStringLiteral("PRAGMA cache_spill = -%1").arg(kSpillAfterKiB));
  }
  ~SpillLater() {
    try {
      database_.execute(wasOn_ ? QStringLiteral("PRAGMA cache_spill = 1") : QStringLiteral("PRAGMA cache_spill = OFF"));
    } catch (...) {
      qCWarning(lcDb) << "The page cache's spill point could not be put back:" << errorText(std::current_exception());
    }
  }
  SpillLater(const SpillLater&) = delete;
  SpillLater& operator=(const SpillLater&) = delete;

 private:
  Database& database_;
  bool wasOn_ = true;
};

}  // namespace

QCoro::Task<> resetExpenseData(Database& database, ResetProgress progress, ChunkPacing pacing) {
  const QString work = QStringLiteral("the reset");
  // The reset belongs to whoever was signed in as it began, also after its wait for the turn.
  const WriteOwner owner = database.claimWrite();
  co_await database.writeTurn();
  const SpillLater spill(database);
  Transaction all(database, Transaction::Span::acrossTurns, owner);
  int total = 0;
  for (const QLatin1String table : kResetTables) total += rowCount(database, table);
  const int perStatement = pacing.chunkRows > 0 ? pacing.chunkRows : kRowsPerStatement;
  int deleted = 0;
  ChunkClock chunk(pacing, all);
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
