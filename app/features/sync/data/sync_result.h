#pragma once
// What one pull did: rows pushed (none in a pull), rows pulled in all and per table, one error
// text per table that failed and the rows that could not be stored.
#include <QMap>
#include <QString>
#include <QStringList>

namespace brumelo {

struct SyncResult {
  int pushed = 0;
  int pulled = 0;
  QMap<QString, int> pulledByTable;
  QStringList errors;
  // Pulled rows that could not be stored (their tables' entries in `errors` say why).
  int refused = 0;
  // Tables whose read or writes failed (each has its entry in `errors`).
  int failedTables = 0;
  bool operator==(const SyncResult&) const = default;
};

}  // namespace brumelo
