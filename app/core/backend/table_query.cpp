/*
 * Builds and sends REST requests for one table. The chained methods each copy the query, change
 * the copy and return it, so a query can be kept as a base for several others. Nothing is sent
 * until a method such as fetch, insert or remove hands a copy to run, which takes the address from
 * url(), sends the request through the client and turns the reply into rows. single and
 * maybeSingle go through oneRow, which adds the check on the row count.
 */
#include "core/backend/table_query.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>

#include "core/backend/backend_client.h"
#include "core/backend/backend_error.h"
#include "core/backend/json_reply.h"

namespace brumelo {
namespace {

QString valueText(const QVariant& value) {
  // An invalid QVariant and one that holds nullptr both stand for SQL null, so is(column,
  // QVariant()) sends is.null.
  if (!value.isValid() || value.typeId() == QMetaType::Nullptr) return QStringLiteral("null");
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDateTime:
      return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDate:
      return value.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
      // Seventeen significant digits let a double be read back unchanged; the default of six would
      // turn 1234567.5 into 1.23457e+06.
      return QString::number(value.toDouble(), 'g', 17);
    default:
      return value.toString();
  }
}

// An item of an `in` list, quoted when it holds a character that the list syntax reserves.
QString listItem(const QVariant& value) {
  QString text = valueText(value);
  static const QString reserved = QStringLiteral(",.:()\"\\ ");
  if (std::none_of(text.begin(), text.end(), [](QChar c) { return reserved.contains(c); })) return text;
  // Backslashes are doubled first; done after the quotes, this step would also double the
  // backslashes that escape them. The text a"b becomes "a\"b" with its outer quotes.
  text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

BackendError wrongShape(const QString& table) {
  return BackendError(BackendError::Kind::BadReply, 200,
                      QStringLiteral("The backend's reply for table %1 has the wrong shape").arg(table));
}

// The request itself succeeded; the status and code are set here, in the form PostgREST uses when
// a single object is asked for, so callers can recognise the case by its code.
BackendError notOneRow(qsizetype count) {
  return BackendError(
      BackendError::Kind::Http, 406, QStringLiteral("JSON object requested, multiple (or no) rows returned"),
      QStringLiteral("PGRST116"), QJsonObject{{"details", QStringLiteral("The result contains %1 rows").arg(count)}});
}

}  // namespace

TableQuery::TableQuery(BackendClient* client, QString table) : client_(client), table_(std::move(table)) {
  // The name becomes part of the URL path in url(), so it is checked here, once, before the query
  // can be copied or sent.
  BackendClient::checkName(QStringLiteral("table"), table_);
}

TableQuery TableQuery::select(const QString& columns) const {
  TableQuery q = *this;
  q.columns_ = columns;
  return q;
}

TableQuery TableQuery::withFilter(const QString& column, const QString& op, const QString& text) const {
  TableQuery q = *this;
  // Filters are added, never replaced: gte("age", 18) followed by lt("age", 65) sends both
  // age=gte.18 and age=lt.65. Escaping for the URL is left to encodeQuery.
  q.filters_.append({column, op + QLatin1Char('.') + text});
  return q;
}

TableQuery TableQuery::eq(const QString& c, const QVariant& v) const { return withFilter(c, "eq", valueText(v)); }
TableQuery TableQuery::neq(const QString& c, const QVariant& v) const { return withFilter(c, "neq", valueText(v)); }
TableQuery TableQuery::gt(const QString& c, const QVariant& v) const { return withFilter(c, "gt", valueText(v)); }
TableQuery TableQuery::gte(const QString& c, const QVariant& v) const { return withFilter(c, "gte", valueText(v)); }
TableQuery TableQuery::lt(const QString& c, const QVariant& v) const { return withFilter(c, "lt", valueText(v)); }
TableQuery TableQuery::lte(const QString& c, const QVariant& v) const { return withFilter(c, "lte", valueText(v)); }
TableQuery TableQuery::is(const QString& c, const QVariant& v) const { return withFilter(c, "is", valueText(v)); }

TableQuery TableQuery::in(const QString& column, const QVariantList& values) const {
  QStringList items;
  for (const QVariant& value : values) items << listItem(value);
  // The values 1 and "a,b" give in.(1,"a,b"): the comma inside the second item is quoted, so it
  // does not split the list.
  return withFilter(column, QStringLiteral("in"), QLatin1Char('(') + items.join(QLatin1Char(',')) + QLatin1Char(')'));
}

TableQuery TableQuery::order(const QString& column, bool ascending, std::optional<bool> nullsFirst) const {
  TableQuery q = *this;
  // order("name", false, true) gives name.desc.nullsfirst; without nullsFirst the placing of nulls
  // is left to the backend. Later calls are appended, so they sort within the earlier ones.
  QString text = column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
  if (nullsFirst) text += *nullsFirst ? QStringLiteral(".nullsfirst") : QStringLiteral(".nullslast");
  q.orders_ << text;
  return q;
}

TableQuery TableQuery::limit(int count) const {
  TableQuery q = *this;
  q.limit_ = count;
  return q;
}

TableQuery TableQuery::range(int from, int to) const {
  TableQuery q = *this;
  q.offset_ = from;
  // Both ends are included, so range(20, 29) asks for offset 20 and limit 10. It shares limit_
  // with limit(), and the later call wins.
  q.limit_ = to - from + 1;
  return q;
}

TableQuery TableQuery::timeout(std::chrono::milliseconds timeout) const {
  TableQuery q = *this;
  q.timeout_ = timeout;
  return q;
}

TableQuery TableQuery::maxReplyBytes(qint64 bytes) const {
  TableQuery q = *this;
  q.maxReplyBytes_ = bytes;
  return q;
}

QUrl TableQuery::url() const {
  QueryItems items;
  if (!columns_.isEmpty()) items.append({QStringLiteral("select"), columns_});
  // Each filter stays a parameter of its own, even when a column repeats, whereas the sort columns
  // are joined into one.
  items += filters_;
  if (!orders_.isEmpty()) items.append({QStringLiteral("order"), orders_.join(QLatin1Char(','))});
  if (offset_) items.append({QStringLiteral("offset"), QString::number(*offset_)});
  if (limit_) items.append({QStringLiteral("limit"), QString::number(*limit_)});
  if (!onConflict_.isEmpty()) items.append({QStringLiteral("on_conflict"), onConflict_.join(QLatin1Char(','))});
  QUrl url = client_->config().endpoint(QStringLiteral("/rest/v1/") + table_);
  // encodeQuery has already percent-encoded the names and values; StrictMode takes the text as
  // encoded instead of trying to correct it.
  if (!items.isEmpty()) url.setQuery(encodeQuery(items), QUrl::StrictMode);
  return url;
}

// The query is taken by value because the coroutine outlives the call that started it: in a chain
// such as query.eq(...).fetch() the temporary is gone before the reply arrives. The copy holds
// only a pointer to the client, which must live until the task ends.
QCoro::Task<QJsonArray> TableQuery::run(TableQuery query, QByteArray method, QJsonValue body, QStringList prefer,
                                        bool answersRows) {
  HttpRequest request;
  request.method = method;
  request.url = query.url();
  request.timeout = query.timeout_.value_or(query.client_->defaultTimeout());
  request.maxReplyBytes = query.maxReplyBytes_;
  request.setHeader("Accept", "application/json");
  // An undefined value means no body at all, as for GET and DELETE, and then no Content-Type is
  // sent either.
  if (!body.isUndefined()) {
    request.setHeader("Content-Type", "application/json");
    request.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                  : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
  }
  if (!prefer.isEmpty()) request.setHeader("Prefer", prefer.join(QLatin1Char(',')).toUtf8());
  const HttpResponse response = co_await query.client_->send(std::move(request));
  if (!response.isSuccess()) throw BackendError::fromReply(response.status, response.body);
  // With return=minimal there are no rows to read, so the body is not parsed and success gives an
  // empty array.
  if (!answersRows) co_return QJsonArray();
  const std::optional<QJsonValue> json = parseJsonReply(response.body);
  if (!json) {
    throw BackendError(BackendError::Kind::BadReply, response.status,
                       QStringLiteral("The backend's reply for table %1 is not JSON").arg(query.table_));
  }
  if (json->isArray()) co_return json->toArray();
  // A lone object is wrapped, so callers always get an array of rows. Scalars and an empty body,
  // which parses as undefined, fall through to the wrong-shape error.
  if (json->isObject()) co_return QJsonArray{*json};
  throw wrongShape(query.table_);
}

QCoro::Task<QJsonArray> TableQuery::fetch() const { return run(*this, "GET", QJsonValue::Undefined, {}, true); }

QCoro::Task<std::optional<QJsonObject>> TableQuery::maybeSingle() const { return oneRow(*this, true); }

QCoro::Task<QJsonObject> TableQuery::single() const {
  // The query is passed as a parameter, not captured: the lambda object is destroyed when this
  // statement ends, while its coroutine may still be waiting, and captures would go with it.
  return [](TableQuery query) -> QCoro::Task<QJsonObject> {
    // Dereferencing needs no check, because with noneAllowed false oneRow throws instead of
    // returning nullopt.
    co_return *(co_await oneRow(std::move(query), false));
  }(*this);
}

QCoro::Task<std::optional<QJsonObject>> TableQuery::oneRow(TableQuery query, bool noneAllowed) {
  // The name is copied first because the query is moved into run, and wrongShape may still need
  // it.
  const QString table = query.table_;
  const QJsonArray rows = co_await run(std::move(query), "GET", QJsonValue::Undefined, {}, true);
  if (rows.isEmpty() && noneAllowed) co_return std::nullopt;
  // Two or more rows are an error for both callers; an empty result gets this far only when
  // single() asked.
  if (rows.size() != 1) throw notOneRow(rows.size());
  if (!rows.first().isObject()) throw wrongShape(table);
  co_return rows.first().toObject();
}

QCoro::Task<QJsonArray> TableQuery::insert(QJsonValue rows, Returning returning) const {
  const bool answer = returning == Returning::Representation;
  return run(*this, "POST", std::move(rows),
             {answer ? QStringLiteral("return=representation") : QStringLiteral("return=minimal")}, answer);
}

QCoro::Task<QJsonArray> TableQuery::upsert(QJsonValue rows, QStringList onConflict, Returning returning,
                                           bool ignoreDuplicates) const {
  TableQuery q = *this;
  // These columns tell the backend which conflict makes a row a duplicate; when the list is empty,
  // url() leaves the parameter out.
  q.onConflict_ = std::move(onConflict);
  const bool answer = returning == Returning::Representation;
  return run(std::move(q), "POST", std::move(rows),
             {ignoreDuplicates ? QStringLiteral("resolution=ignore-duplicates")
                               : QStringLiteral("resolution=merge-duplicates"),
              answer ? QStringLiteral("return=representation") : QStringLiteral("return=minimal")},
             answer);
}

QCoro::Task<QJsonArray> TableQuery::update(QJsonObject values, Returning returning) const {
  const bool answer = returning == Returning::Representation;
  // The filters gathered so far travel in the URL and choose the rows, while the body holds only
  // the columns to change.
  return run(*this, "PATCH", QJsonValue(std::move(values)),
             {answer ? QStringLiteral("return=representation") : QStringLiteral("return=minimal")}, answer);
}

QCoro::Task<QJsonArray> TableQuery::remove(Returning returning) const {
  const bool answer = returning == Returning::Representation;
  // Rows are chosen by the filters here too; with Representation the deleted rows come back as the
  // result.
  return run(*this, "DELETE", QJsonValue::Undefined,
             {answer ? QStringLiteral("return=representation") : QStringLiteral("return=minimal")}, answer);
}

}  // namespace brumelo
