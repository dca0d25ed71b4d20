#pragma once
// The rows of the simulation of the PC and the phone (sync_simulation_test.cpp) as each side holds
// them: a change as the oracle remembers it, the phone's writes, what a request carried, and what
// one side shows of a row.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <map>
#include <utility>

#include "backend_double.h"
#include "core/calendar.h"

namespace brumelo::sim {

struct Change {
  bool live = true;
  QString label;
  qint64 amount = 0;
  bool active = true;
  QDateTime stamp;
  int seq = 0;
  bool here = false;  // made on the PC
  QString saw = {};   // of a change of the phone: the text of the backend's copy it changed
  // Of a change here: the step in which the backend first took a request that carried it (0: none).
  int wentUp = 0;
  // When it was made, among the oracle's events (changes, reads, give-ups): finer than a step.
  int tick = 0;
  // Of a change of the phone: the version the backend handed out for it.
  qint64 version = 0;
  bool same(const Change& other) const {
    return live == other.live && (!live || (label == other.label && amount == other.amount && active == other.active));
  }
  QString text() const {
    return live ? QString("%1 %2%3").arg(label).arg(amount).arg(active ? "" : " paused") : QString("deleted");
  }
};

inline Change deletedCopy() {
  Change gone;
  gone.live = false;
  return gone;
}

// A flag as the backend holds it: true or 1.
inline bool isTrue(const QJsonValue& value) { return value.isBool() ? value.toBool() : value.toInteger() != 0; }

inline QString tagOf(const QString& label) { return label.section('#', 0, 0); }
inline int monthOf(qint64 msecs) { return calendar::yearMonth(QDateTime::fromMSecsSinceEpoch(msecs).toLocalTime().date()); }
inline QString who(const QString& user) { return user.endsWith('1') ? "A" : "B"; }
inline QString localTable(const QString& cloudTable) { return cloudTable.mid(5); }
inline QString labelColumn(const QString& table) { return table.endsWith("expenses") && !table.endsWith("fixed_expenses") ? "store" : "name"; }
inline QString cloudLabel(const QString& table, const QJsonObject& row) { return row[labelColumn(table)].toString(); }
inline void setCloudLabel(const QString& table, QJsonObject& row, const QString& label) { row[labelColumn(table)] = label; }

inline Change changeOf(const QString& table, const QJsonObject& row, const QDateTime& stamp, int seq) {
  return Change{row["deleted_at"].isNull(), cloudLabel(table, row),
                table == "sync_categories" ? 0 : qint64(row["amount"].toDouble()),
                table != "sync_fixed_expenses" || isTrue(row["is_active"]), stamp, seq};
}

// A row as the phone writes it.
inline QJsonObject phoneRow(const QString& table, const QString& user, const QString& cloudId, const QString& label,
                            qint64 amount, const QString& at, int paymentDay) {
  QJsonObject row{{"user_id", user},     {"cloud_id", cloudId},       {"updated_at", at},
                  {"deleted_at", QJsonValue::Null}, {"source_device", "mobile"}};
  setCloudLabel(table, row, label);
  if (table == "sync_expenses") {
    row["amount"] = amount;
    row["category_id"] = "food";
    row["date"] = QDateTime::fromString(at, Qt::ISODateWithMs).toMSecsSinceEpoch();
    row["is_refunded"] = false;
    row["items"] = "[]";
    row["created_at"] = at;
  } else if (table == "sync_categories") {
    row["emoji"] = "pets";
    row["sort_order"] = 200;
    row["is_default"] = 0;
    row["created_at"] = at;
  } else {
    row["amount"] = amount;
    row["payment_day"] = paymentDay;
    row["category_id"] = "food";
    row["is_active"] = true;
    row["last_registered_month"] = QJsonValue::Null;
    row["skipped_months"] = QJsonValue::Null;
    row["is_excluded_from_budget"] = false;
    row["created_at"] = QDateTime::fromString(at, Qt::ISODateWithMs).toMSecsSinceEpoch();
  }
  return row;
}

// The version the backend handed out for its copy of the row `cloudId` of `cloudTable` (0: none).
inline qint64 versionOf(BackendDouble& backend, const QString& cloudTable, const QString& cloudId) {
  for (const QJsonValue& copy : backend.tableRows(cloudTable)) {
    if (copy["cloud_id"].toString() == cloudId) return copy["sync_version"].toInteger();
  }
  return 0;
}

// The rows a request's body carried.
inline QJsonArray carried(const DoubleCall& call) {
  return call.json.isArray() ? call.json.toArray() : call.json.isObject() ? QJsonArray{call.json} : QJsonArray{};
}
// Whether a request carried a copy of the row `tag`.
inline bool carries(const DoubleCall& call, const QString& tag) {
  const QString cloudTable = call.path.section('/', -1);
  const QJsonArray rows = carried(call);
  return std::any_of(rows.begin(), rows.end(),
                     [&](const QJsonValue& row) { return tagOf(cloudLabel(cloudTable, row.toObject())) == tag; });
}

// What one side shows of a row: its live copies (one, or none when deleted).
struct Shown {
  int live = 0;
  Change copy;
};
using ShownRows = std::map<QString, Shown>;  // by tag
using Payments = std::map<std::pair<QString, int>, int>;  // live payments by fixed expense id and month

}  // namespace brumelo::sim
