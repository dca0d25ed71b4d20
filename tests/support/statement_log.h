#pragma once
// The SQL text of every statement that runs on a connection while the log lives.
#include <sqlite3.h>

#include <QString>
#include <QStringList>

namespace brumelo::test {

class StatementLog {
 public:
  explicit StatementLog(sqlite3* handle) : handle_(handle) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementLog::traced, this);
  }
  ~StatementLog() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;
  const QStringList& statements() const { return statements_; }

 private:
  static int traced(unsigned, void* self, void* statement, void*) {
    static_cast<StatementLog*>(self)->statements_
        << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
  }
  sqlite3* handle_;
  QStringList statements_;
};

}  // namespace brumelo::test
