#pragma once
// A request on one backend table in the PostgREST syntax, built step by step and sent by one of
// the final calls:
//   co_await client.from("pairing_codes").select("status,approved_by").eq("code", code).maybeSingle();
//   co_await client.from("desktop_logins").upsert(row, {"user_id", "device_id"});
// Every value is percent-encoded into the query, so a value can never add or change a filter.
// The final calls copy the query into their task, so it may be a temporary.
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <optional>

#include "core/backend/http_exchange.h"

namespace brumelo {

class BackendClient;

// Whether a write answers the rows it wrote.
enum class Returning { Minimal, Representation };

class TableQuery {
 public:
  TableQuery(BackendClient* client, QString table);

  // The columns to read, and to answer from a write with Returning::Representation.
  TableQuery select(const QString& columns = QStringLiteral("*")) const;
  // Filters; values are written as the backend reads them (true/false, numbers, ISO-8601 times,
  // text as it is; an invalid QVariant is null).
  TableQuery eq(const QString& column, const QVariant& value) const;
  TableQuery neq(const QString& column, const QVariant& value) const;
  TableQuery gt(const QString& column, const QVariant& value) const;
  TableQuery gte(const QString& column, const QVariant& value) const;
  TableQuery lt(const QString& column, const QVariant& value) const;
  TableQuery lte(const QString& column, const QVariant& value) const;
  // `is` null (an invalid QVariant), true or false.
  TableQuery is(const QString& column, const QVariant& value) const;
  TableQuery in(const QString& column, const QVariantList& values) const;
  TableQuery order(const QString& column, bool ascending = true, std::optional<bool> nullsFirst = {}) const;
  TableQuery limit(int count) const;
  // Rows from..to, both counted from 0 and included.
  TableQuery range(int from, int to) const;
  TableQuery timeout(std::chrono::milliseconds timeout) const;
  // A reply larger than `bytes` fails the call (BackendError::Kind::BadReply) before it is read whole.
  TableQuery maxReplyBytes(qint64 bytes) const;

  // Reads the matching rows.
  QCoro::Task<QJsonArray> fetch() const;
  // The one matching row, or none; more than one row is an error (PGRST116).
  QCoro::Task<std::optional<QJsonObject>> maybeSingle() const;
  // Exactly one matching row, else an error (PGRST116).
  QCoro::Task<QJsonObject> single() const;
  // `rows`: an object or an array of objects.
  QCoro::Task<QJsonArray> insert(QJsonValue rows, Returning returning = Returning::Minimal) const;
  // Inserts, or merges into the row that meets it on `onConflict` (the primary key when empty);
  // with `ignoreDuplicates` such rows are left as they are.
  QCoro::Task<QJsonArray> upsert(QJsonValue rows, QStringList onConflict = {}, Returning returning = Returning::Minimal,
                                 bool ignoreDuplicates = false) const;
  // Sets `values` on the matching rows.
  QCoro::Task<QJsonArray> update(QJsonObject values, Returning returning = Returning::Minimal) const;
  // Deletes the matching rows.
  QCoro::Task<QJsonArray> remove(Returning returning = Returning::Minimal) const;

  // The address the query reads (tests and logs).
  QUrl url() const;

 private:
  TableQuery withFilter(const QString& column, const QString& op, const QString& text) const;
  static QCoro::Task<QJsonArray> run(TableQuery query, QByteArray method, QJsonValue body, QStringList prefer,
                                     bool answersRows);
  static QCoro::Task<std::optional<QJsonObject>> oneRow(TableQuery query, bool noneAllowed);

  BackendClient* client_;
  QString table_;
  QString columns_;
  QueryItems filters_;
  QStringList orders_;
  std::optional<int> limit_;
  std::optional<int> offset_;
  QStringList onConflict_;
  std::optional<std::chrono::milliseconds> timeout_;
  qint64 maxReplyBytes_ = 0;
};

}  // namespace brumelo
