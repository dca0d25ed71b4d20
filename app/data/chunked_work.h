#pragma once
// How long work on the ledger shares the UI thread: it runs in chunks inside its one transaction
// and lets the event loop turn between them, so the window repaints, shows progress and answers.
#include <QCoroTask>
#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <vector>

namespace brumelo {

class Database;
class Transaction;

// A chunk ends when it has taken `chunkTime` or holds `chunkRows` rows (0: no row cap).
struct ChunkPacing {
  std::chrono::milliseconds chunkTime{15};
  int chunkRows = 0;
};

// Times the chunk that runs and counts its rows.
class ChunkClock {
 public:
  explicit ChunkClock(ChunkPacing pacing) : pacing_(pacing) { timer_.start(); }
  // For a job whose transaction lasts across its chunks (Transaction::Span::acrossTurns): between
  // chunks the job waits, and no one else's write joins `held`.
  ChunkClock(ChunkPacing pacing, Transaction& held) : ChunkClock(pacing) { held_ = &held; }

  // Counts `rows` more rows into the chunk; true once the chunk is full.
  bool add(int rows);
  // Lets the event loop run once; the next chunk starts after it.
  QCoro::Task<> nextChunk();
  // Runs the reports of a commit in chunks: a large one would otherwise hold the UI thread as
  // long as its rows are many. One that throws is logged and the others still run.
  QCoro::Task<> runReports(std::vector<std::function<void()>> reports);

 private:
  ChunkPacing pacing_;
  Transaction* held_ = nullptr;
  QElapsedTimer timer_;
  int rows_ = 0;
};

// One turn of the event loop.
QCoro::Task<> oneEventLoopTurn();

// Throws when the transaction the work holds is gone: SQLite ends it by itself on a full disk or
// an I/O error, and a write after that would start a transaction of its own and store what
// follows piece by piece.
void requireOpenTransaction(Database& database, const QString& work);

}  // namespace brumelo
