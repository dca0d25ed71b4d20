/*
 * Converts rows between the ledger's shape and the backend's, driven by a fixed table list that
 * says how each table's rows are identified. On the way up, a copy of the local row loses its
 * bookkeeping columns, gets its cloud identity and takes the cloud's column names. On the way
 * down, the cloud-only columns go first, then the identity is mapped back and the names are
 * reversed. JSON helpers at the end carry row values to and from the wire format. The functions
 * work on their arguments and share no changing state; the table list is built once and then read.
 */
#include "features/sync/data/sync_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <array>
#include <cmath>

#include "core/time_text.h"
#include "data/expense_schema.h"

namespace brumelo {
namespace {

SyncTable entry(const char* name, bool singleton, bool needsCloudId) {
  const QString local = QString::fromLatin1(name);
  return SyncTable{local, QStringLiteral("sync_") + local, QStringLiteral("id"), singleton, needsCloudId};
}

struct Rename {
  const char* table;
  const char* local;
  const char* cloud;
};

// Both directions read this one list, so a pair added here is renamed on upload and on download
// alike. Tables are matched by local name, and a column not listed keeps its name.
constexpr std::array<Rename, 5> kRenames{{
    {"expenses", "categoryId", "category_id"},
    {"expenses", "originalText", "original_text"},
    {"expenses", "imagePath", "image_path"},
    {"categories", "sortOrder", "sort_order"},
    {"categories", "isDefault", "is_default"},
}};

void renameColumns(const QString& table, Row& row, bool toCloud) {
  for (const Rename& rename : kRenames) {
    if (table != QLatin1String(rename.table)) continue;
    const QString local = QString::fromLatin1(rename.local);
    const QString cloud = QString::fromLatin1(rename.cloud);
    if (toCloud)
      row.rename(local, cloud);
    else
      row.rename(cloud, local);
  }
}

// Null, a number and empty text all count as having no text.
bool hasText(const SqlValue& value) { return value.isText() && !value.text()->isEmpty(); }

// Columns of the ledger's own bookkeeping (upload marks, a fixed expense's account, the version of
// the copy a row last took, what is known of the copy last sent), never sent.
void removeLocalColumns(Row& row) {
  row.remove(QStringLiteral("is_dirty"));
  row.remove(QStringLiteral("dirty_user_id"));
  row.remove(schema::fixedExpenseAccountColumn());
  row.remove(schema::pulledVersionColumn());
  row.remove(schema::sentCopyColumn());
  row.remove(schema::sentAfterVersionColumn());
}

// A delete reaches the backend with its time in UTC with the zone, as a delete request stamps it;
// the ledger keeps local time without a zone.
void deletedAtInUtc(Row& row) {
  const SqlValue deletedAt = row.value(QStringLiteral("deleted_at"));
  if (!hasText(deletedAt)) return;
  // Text that cannot be parsed stays as it was. For example, 09:00 local time at UTC+9 goes up as
  // 00:00:00.000Z of the same day.
  if (const auto instant = parseTimeText(*deletedAt.text()))
    row.set(QStringLiteral("deleted_at"), instant->toUTC().toString(Qt::ISODateWithMs));
}

}  // namespace

const QList<SyncTable>& syncTables() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const QList<SyncTable> tables = {
      entry("categories", false, false),
      entry("budgets", true, false),
      entry("expenses", false, true),
      entry("fixed_expenses", false, false),
      entry("budget_history", false, true),
      entry("monthly_budget_history", false, true),
      entry("category_budget_history", false, true),
      entry("no_spend_days", false, true),
      entry("user_stats", true, false),
      entry("streak_history", false, true),
      entry("gifticons", false, false),
  };
  return tables;
}

// Matches the local name exactly: "expenses" is found, "sync_expenses" is not. The answer is a
// copy.
std::optional<SyncTable> findSyncTable(const QString& localTable) {
  for (const SyncTable& table : syncTables()) {
    if (table.localTable == localTable) return table;
  }
  return std::nullopt;
}

namespace sync_rows {

Row toCloudRow(const SyncTable& table, const Row& local, std::optional<QString>* madeCloudId) {
  Row copy = local;
  // Cleared first, so that a value left from an earlier row is not taken for an id made for this
  // one.
  if (madeCloudId) madeCloudId->reset();
  if (table.needsCloudId) {
    if (!hasText(copy.value(QStringLiteral("cloud_id")))) {
      const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
      copy.set(QStringLiteral("cloud_id"), made);
      // The id is set on the copy, not on `local`. A caller that does not store it in the ledger
      // would get a different id for the same row at the next call.
      if (madeCloudId) *madeCloudId = made;
    }
  } else {
    const SqlValue id = copy.value(QStringLiteral("id"));
    // The cloud id is text, so an integer id 7 becomes "7"; a null id stays null.
    copy.set(QStringLiteral("cloud_id"), id.isNull() || id.isText() ? id : SqlValue(id.toDisplayText()));
  }
  // Must come after the branch above, which reads the id to fill cloud_id.
  copy.remove(QStringLiteral("id"));
  removeLocalColumns(copy);
  deletedAtInUtc(copy);
  renameColumns(table.localTable, copy, true);
  copy.set(QStringLiteral("source_device"), QStringLiteral("desktop"));
  return copy;
}

Row toSingletonCloudRow(const Row& local) {
  Row copy = local;
  copy.remove(QStringLiteral("id"));
  removeLocalColumns(copy);
  copy.remove(QStringLiteral("cloud_id"));
  copy.set(QStringLiteral("source_device"), QStringLiteral("desktop"));
  return copy;
}

void stripCloudColumns(Row& row) {
  // Read before the removals below, which drop the column it comes from.
  const SqlValue version = row.value(QStringLiteral("sync_version"));
  row.remove(QStringLiteral("user_id"));
  row.remove(QStringLiteral("sync_version"));
  removeLocalColumns(row);
  row.set(QStringLiteral("deleted_at"), SqlValue());
  // Must follow removeLocalColumns, which removes this same column. When the version is not an
  // integer, the row carries no pulled version at all.
  if (version.integer()) row.set(schema::pulledVersionColumn(), version);
}

Row cloudToLocal(const SyncTable& table, const Row& cloud) {
  Row copy = cloud;
  stripCloudColumns(copy);
  if (table.needsCloudId) {
    // The cloud row's id is not this ledger's id, so it is dropped and cloud_id stays to match the
    // row by.
    copy.remove(QStringLiteral("id"));
  } else {
    const SqlValue cloudId = copy.value(QStringLiteral("cloud_id"));
    copy.remove(QStringLiteral("cloud_id"));
    // The reverse of toCloudRow for these tables: the cloud id becomes the local key, and no
    // cloud_id column remains.
    copy.set(QStringLiteral("id"), cloudId);
  }
  renameColumns(table.localTable, copy, false);
  return copy;
}

Row pulledRow(const SyncTable& table, const Row& cloud, const QString& account) {
  Row row = cloudToLocal(table, cloud);
  if (table.localTable == QLatin1String("fixed_expenses")) row.set(schema::fixedExpenseAccountColumn(), account);
  return row;
}

QString changeTime(const Row& cloud) {
  QString latest;
  std::optional<QDateTime> latestAt;
  for (const QString& column : {QStringLiteral("updated_at"), QStringLiteral("deleted_at")}) {
    const auto text = cloud.value(column).text();
    if (!text) continue;
    const auto at = parseTimeText(*text);
    // Compares parsed times rather than text, so differing zones or formats do not mislead it.
    // With updated_at 10:00Z and deleted_at 10:05Z the second text is returned; on a tie
    // updated_at, looked at first, is kept.
    if (at && (!latestAt || *at > *latestAt)) {
      latestAt = at;
      latest = *text;
    }
  }
  return latest;
}

QString deletedRowKey(const Row& cloud) {
  for (const char* column : {"cloud_id", "id"}) {
    const SqlValue value = cloud.value(QString::fromLatin1(column));
    if (!value.isNull()) {
      const QString key = value.toDisplayText();
      // An empty cloud_id counts as missing, so the search goes on to id.
      if (!key.isEmpty()) return key;
    }
  }
  return {};
}

SqlValue fromJson(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return SqlValue(value.toBool() ? 1 : 0);
    case QJsonValue::Double: {
      const double d = value.toDouble();
      // Qt reports whole numbers as Double too. 3.0 becomes the integer 3 and 3.5 stays real; the
      // bound lies just under the 64-bit limit of about 9.22e18, so the conversion cannot
      // overflow. toInteger keeps digits above 2^53 that a double would round.
      if (std::trunc(d) == d && std::abs(d) < 9.2e18) return SqlValue(static_cast<long long>(value.toInteger()));
      return SqlValue(d);
    }
    case QJsonValue::String:
      return SqlValue(value.toString());
    case QJsonValue::Array:
      return SqlValue(QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)));
    case QJsonValue::Object:
      return SqlValue(QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)));
    // JSON null and undefined both become SQL null.
    default:
      return SqlValue();
  }
}

Row rowFromJson(const QJsonObject& object) {
  Row row;
  row.reserve(object.size());
  // A JSON object holds each key once, so appending cannot give the row the same column twice.
  for (auto it = object.begin(); it != object.end(); ++it) row.append(it.key(), fromJson(it.value()));
  return row;
}

// Not an exact inverse of fromJson: a boolean that came down as 1 goes up as the number 1, and an
// array or object kept as compact text goes up as a string.
QJsonValue toJson(const SqlValue& value) {
  if (value.isNull()) return QJsonValue(QJsonValue::Null);
  if (const auto i = value.integer()) return QJsonValue(*i);
  if (const auto r = value.real()) return QJsonValue(*r);
  if (const auto t = value.text()) return QJsonValue(*t);
  return QJsonValue(value.toDisplayText());
}

QJsonObject rowToJson(const Row& row) {
  QJsonObject object;
  for (const auto& [column, value] : row.entries()) object.insert(column, toJson(value));
  return object;
}

}  // namespace sync_rows
}  // namespace brumelo
