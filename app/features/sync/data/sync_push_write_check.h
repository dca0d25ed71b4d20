#pragma once
// Whether a write of this PC that waited may go. A write that did not go as it was made (queued
// behind its row's request, waiting for a request slot or the write turn, or left by a request
// that failed or whose outcome is not known) was made before whatever the phone wrote meanwhile:
// before it goes, the backend's copy of each of its rows is read by id and met by the pull's rule.
// Where that copy is the later change, or the very copy this PC sent, the write does not go and the
// copy is taken into the ledger as a pull takes it; else the write goes. A read that fails sends
// nothing: the rows stay marked for the next push or pull. What the backend's unconditional writes
// leave open is one round trip, not the whole wait, nor an answer heard later than the client's
// time-out after it was asked: a batch's comparison is then made again.
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/row.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_table.h"

namespace brumelo {

class Database;
class SyncCloudDataSource;

class SyncPushWriteCheck {
 public:
  SyncPushWriteCheck(std::function<Database&()> database, Clock clock, std::shared_ptr<SyncCloudDataSource> cloud);

  // The key a row of `table` meets its cloud row by: its cloud id, or its own id; empty when it has
  // none yet (nothing of it can be on the backend).
  static QString cloudKey(const SyncTable& table, const Row& local);
  // The backend's copies of the rows `keys` of `table` in `account`'s cloud, by key, deleted ones
  // included; of a singleton table (no keys), its newest live row, under an empty key. Throws when
  // the read fails, when `account` is not the one signed in, or when its session ends before the
  // answer.
  QCoro::Task<QHash<QString, Row>> read(SyncTable table, QStringList keys, QString account);
  // Whether the last read's answer came later, by the clock, than the client's time-out after it was
  // asked (the computer slept, or the answer was held up on its way): the backend answered long
  // before, and its copies may be older than what the phone wrote since.
  bool answeredLate() const { return answeredLate_; }
  // Told the highest version among the copies each read brings: the backend had handed it out.
  void setVersionSeen(std::function<void(qint64)> seen) { versionSeen_ = std::move(seen); }
  // What the pull's rule makes of the write of `local` (the row as the ledger holds it, marked; of a
  // row deleted for good, its delete's time as updated_at and no id) meeting `copy`, the backend's
  // copy in `account`'s cloud: only unsentWins lets the write go.
  static SyncLocalDataSource::Meeting meet(const SyncTable& table, const Row& local, const std::optional<Row>& copy,
                                           const QString& account);
  // Takes the copies that kept writes from going into the ledger as a pull writes them, once no long
  // job holds the write turn; the pull's rule decides again with the ledger as it is then. Throws
  // when the ledger cannot be written.
  QCoro::Task<> takeCopies(SyncTable table, QList<Row> copies, QString account);
  // Of the copies of a read whose session ended before they could be taken: only the marks of the
  // rows whose unsent change a copy holds as this PC sent it are cleared (the backend held that
  // very copy, whatever it holds now); nothing else is written. Throws when the ledger cannot be
  // written.
  QCoro::Task<> clearSentCopyMarks(SyncTable table, QList<Row> copies, QString account);

 private:
  std::shared_ptr<SyncLocalDataSource> local_;
  std::shared_ptr<SyncCloudDataSource> cloud_;
  Clock clock_;
  bool answeredLate_ = false;
  std::function<void(qint64)> versionSeen_;
};

}  // namespace brumelo
