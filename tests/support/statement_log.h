#pragma once
// The SQL text of every statement that runs on a connection while the log lives, from whichever
// thread runs it (a commit or a switch of the journal runs on the connection's worker).
#include <sqlite3.h>

#include <mutex>

#include <QString>
#include <QStringList>

namespace brumelo::test {

class StatementLog {
 public:
  // Both ends take the lock, so that a worker's statement comes after the list was made and before
  // it goes, however the work reached that thread. Neither holds it while it sets the trace, which
  // takes the connection's own mutex: a worker's step holds that one when it calls `traced`.
  explicit StatementLog(sqlite3* handle) : handle_(handle) {
    { const std::lock_guard made(mutex_); }
    sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementLog::traced, this);
  }
  ~StatementLog() {
    sqlite3_trace_v2(handle_, 0, nullptr, nullptr);
    const std::lock_guard lock(mutex_);
  }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;
  QStringList statements() const {
    const std::lock_guard lock(mutex_);
    return statements_;
  }

 private:
  static int traced(unsigned, void* self, void* statement, void*) {
    auto* log = static_cast<StatementLog*>(self);
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    const std::lock_guard lock(log->mutex_);
    log->statements_ << sql;
    return 0;
  }
  sqlite3* handle_;
  mutable std::mutex mutex_;
  QStringList statements_;
};

}  // namespace brumelo::test
