#pragma once
// The eleven synced tables and the one definition of the sync row format: how a local row becomes
// a cloud row on the way up and a cloud row becomes a local row on the way down.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

#include "core/row.h"

namespace brumelo {

struct SyncTable {
  QString localTable;
  QString cloudTable;  // "sync_" + localTable
  QString keyColumn;   // "id" for every table
  bool isSingleton = false;
  // The local id is an integer that differs between devices; rows meet by cloud_id.
  bool needsCloudId = false;
};

// In the order a pull handles them.
const QList<SyncTable>& syncTables();
std::optional<SyncTable> findSyncTable(const QString& localTable);

namespace sync_rows {

// The cloud row of a non-singleton local row: cloud id kept or made (needsCloudId) or the local
// id, id and the ledger's own columns (is_dirty, dirty_user_id, a fixed expense's account, the pulled version) removed, deleted_at in UTC with its zone,
// camel-case columns renamed, source_device "desktop". `madeCloudId` receives a cloud id made here.
Row toCloudRow(const SyncTable& table, const Row& local, std::optional<QString>* madeCloudId = nullptr);
// The cloud row of the budgets singleton: no id, upload marks or cloud_id; source_device "desktop".
Row toSingletonCloudRow(const Row& local);
// The local row of a live cloud row of a non-singleton table.
Row cloudToLocal(const SyncTable& table, const Row& cloud);
// The local row of a live cloud row of `account`'s cloud as a pull writes it: cloudToLocal, and a
// fixed expense is of that account.
Row pulledRow(const SyncTable& table, const Row& cloud, const QString& account);
// When a deleted cloud row last changed: the later of its updated_at and deleted_at that can be
// read, as the backend wrote it; empty when neither can.
QString changeTime(const Row& cloud);
// Removes the cloud-only columns (user_id, sync_version) and the upload marks (is_dirty,
// dirty_user_id), and sets deleted_at NULL; the row's sync_version, when a whole number, becomes
// its pulled version (schema::pulledVersionColumn): the copy a later change here is made on.
void stripCloudColumns(Row& row);
// The key of a deleted cloud row: its cloud_id, else its id, as text; empty when it has neither.
QString deletedRowKey(const Row& cloud);

// JSON to a row value: integers whole (toInteger), booleans 1 or 0, objects and arrays as
// compact JSON text (items stays text).
SqlValue fromJson(const QJsonValue& value);
Row rowFromJson(const QJsonObject& object);
QJsonValue toJson(const SqlValue& value);
QJsonObject rowToJson(const Row& row);

}  // namespace sync_rows
}  // namespace brumelo
