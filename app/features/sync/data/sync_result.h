#pragma once
// What one pull did: rows pushed (none in a pull), rows pulled in all and per table, one error
// text per table that failed and the rows that could not be stored.
#include <QDateTime>
#include <QList>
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
  // Tables whose read or writes failed (each has its entry in `errors`), and their local names.
  int failedTables = 0;
  QStringList failedTableNames{};
  // Changes made here wait to go up until a pull brings their tables down whole.
  bool changesWaiting = false;
  // The months (yyyymm, local time) of the live payments of fixed expenses the pull brought,
  // ascending: a month the other device registered as well is folded there.
  QList<int> paymentMonths{};
  // The account the pull read for, as it was when the pull began.
  QString account{};
  // When the pull began, by the program's clock: a change made after that may not be in it.
  QDateTime startedAt{};
  bool operator==(const SyncResult&) const = default;
};

}  // namespace brumelo
