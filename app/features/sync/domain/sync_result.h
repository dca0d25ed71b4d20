#pragma once
// What one pull did: rows pulled per table and the tables that failed.
#include <QMap>
#include <QString>
#include <QStringList>

namespace brumelo {

struct SyncResult {
  int pulled = 0;
  QMap<QString, int> pulledByTable;
  QStringList errors;
  bool operator==(const SyncResult&) const = default;
};

}  // namespace brumelo
