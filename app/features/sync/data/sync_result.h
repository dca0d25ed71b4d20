#pragma once
// What one pull did: rows pushed (none in a pull), rows pulled in all and per table, and one error
// text per table that failed.
#include <QMap>
#include <QString>
#include <QStringList>

namespace brumelo {

struct SyncResult {
  int pushed = 0;
  int pulled = 0;
  QMap<QString, int> pulledByTable;
  QStringList errors;
  bool operator==(const SyncResult&) const = default;
};

}  // namespace brumelo
