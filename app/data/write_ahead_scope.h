#pragma once
// Many small transactions in a row (a pull's chunks of 50) without a wait on the disk at each
// commit. While a WriteAheadScope lives, its connection writes through a write-ahead log with
// synchronous=NORMAL: every commit still survives a killed process whole (the operating system
// keeps the written pages), and a power loss may lose the last commits but never damages the
// ledger. The log is copied into the file only past kCheckpointPages pages (SQLite's default is
// 1,000: a 10,000-row pull, whose every chunk rewrites the index pages it touches, would wait on
// the disk a dozen times), at the cost of a larger log for the while. Its end checkpoints the log
// into the file and goes back to the rollback journal, so that a ledger at rest has no -wal or
// -shm beside it and a read-only copy of it still opens. That end copies the whole log (tens of
// megabytes after a large pull), so its owner awaits finish(), which does it on a worker thread.
// The scope holds its connection weakly: one that outlives it (the ledger closed while the pull
// waited on the network) ends without touching it, and does not keep the ledger open. Closing the
// last connection copies the log into the file; the next open goes back to the rollback journal.
#include <QCoroTask>
#include <QtGlobal>
#include <memory>

namespace brumelo {

class Database;

class WriteAheadScope {
 public:
  static constexpr int kCheckpointPages = 16384;  // 64 MiB of 4 KiB pages
  // How often the end tries the switch back when a transaction of the UI thread was open at that
  // moment, and how many turns of the event loop it waits for such a transaction before each try.
  static constexpr int kSwitchAttempts = 10;
  static constexpr int kTransactionTurns = 1000;

  // Switches `db` over; a read-only connection, one inside a transaction or one whose switch
  // fails is left as it is (logged), and the writes go through the rollback journal.
  explicit WriteAheadScope(Database& db);
  // Ends the scope where finish() did not: the same work, synchronously on this thread (a
  // coroutine destroyed before it could await finish()).
  ~WriteAheadScope();
  WriteAheadScope(const WriteAheadScope&) = delete;
  WriteAheadScope& operator=(const WriteAheadScope&) = delete;

  bool active() const { return switched_ && !db_.expired(); }

  // Ends the scope: once the connection's write turn is free (Database::writeTurn), the write
  // settings come back, and the log is checkpointed into the file and the rollback journal
  // restored on a worker thread while the event loop turns. Answers whether
  // the file is in rollback mode afterwards; a failure is logged (never thrown) and the next open
  // tries again. A connection that closes meanwhile is left alone (false); a second call does
  // nothing.
  [[nodiscard]] QCoro::Task<bool> finish();

 private:
  // Detaches the scope from its connection and restores the write settings; null when inactive or
  // when the connection has closed.
  std::shared_ptr<Database> release();

  std::weak_ptr<Database> db_;
  bool switched_ = false;
  qint64 synchronous_ = 2;
  qint64 checkpointPages_ = 1000;
};

// A writable connection whose file was left in write-ahead mode (a pull killed part-way: the log
// holds its committed chunks) goes back to the rollback journal, the log checkpointed into the
// file first. Read-only connections are left as they are. Answers whether the file is in rollback
// mode afterwards; a failure (another connection still reads through the log, a transaction is
// open) is logged and the next open tries again.
bool returnToRollbackJournal(Database& db);

}  // namespace brumelo
