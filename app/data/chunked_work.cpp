/*
 * Splits long work into chunks: a job calls add per row and awaits nextChunk once add returns
 * true, which lets the event loop run before counting restarts.
 */
#include "data/chunked_work.h"

#include <QCoroTimer>

#include "core/log_categories.h"
#include "data/database.h"

namespace brumelo {

// Named, not a temporary: GCC 12 mishandles temporaries in a co_await expression.
constexpr std::chrono::milliseconds kOneTurn{0};

QCoro::Task<> oneEventLoopTurn() { co_await QCoro::sleepFor(kOneTurn); }

bool ChunkClock::add(int rows) {
  rows_ += rows;
  return (pacing_.chunkRows > 0 && rows_ >= pacing_.chunkRows) || timer_.elapsed() >= pacing_.chunkTime.count();
}

QCoro::Task<> ChunkClock::nextChunk() {
  if (held_) {
    // Must live across the wait, since it keeps the held transaction paused for just that long.
    const Transaction::Paused waiting(*held_);
    co_await oneEventLoopTurn();
  } else {
    co_await oneEventLoopTurn();
  }
  // Restarted after the turn, so time spent waiting does not count against the next chunk.
  timer_.restart();
  rows_ = 0;
}

namespace {

void runReport(const std::function<void()>& report) {
  try {
    report();
  } catch (...) {
    qCWarning(lcDb) << "A report of committed rows failed:" << errorText(std::current_exception());
  }
}

}  // namespace

QCoro::Task<> ChunkClock::runReports(std::vector<std::function<void()>> reports) {
  for (size_t i = 0; i < reports.size(); ++i) {
    runReport(reports[i]);
    // No turn follows the last report, as nothing is left to run.
    if (i + 1 < reports.size() && add(1)) co_await nextChunk();
  }
}

void requireOpenTransaction(Database& database, const QString& work) {
  if (!database.inTransaction()) {
    throw DatabaseException(QStringLiteral("The transaction of ") + work + QStringLiteral(" was rolled back by SQLite"),
                            0);
  }
}

}  // namespace brumelo
