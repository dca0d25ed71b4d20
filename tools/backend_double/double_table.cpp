/*
 * Holds rows in memory and answers PostgREST-style reads and writes on them. DoubleQuery::parse()
 * turns query items into filters, orders and a window; selectPositions() finds the matching rows
 * in order and cuts the window, and select() and selectJson() turn those positions into rows or
 * JSON text. Ordered positions and row texts are kept between reads and go by index in rows_, so
 * they hold only while the rows stay unchanged; insert(), update() and remove() therefore call
 * changed() before they touch a row. Writes go through the shape's beforeWrite hook when it has
 * one.
 */
#include "double_table.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace brumelo {
namespace {

// parse() refuses any operator outside this list, and matchesFilter() matches nothing for one it
// has no branch for, so a new operator needs both places.
const QStringList kOperators = {"eq", "neq", "gt", "gte", "lt", "lte", "is", "in"};
// A query key outside this list is taken as a column to filter by.
const QStringList kReservedKeys = {"select", "order", "limit", "offset", "on_conflict", "columns"};

std::optional<QDateTime> asDateTime(const QString& text) {
  // A cheap test that spares most texts the date parse: a date has at least ten characters and a
  // dash in fifth place, as in 2024-05-01.
  if (text.size() < 10 || text.at(4) != QLatin1Char('-')) return std::nullopt;
  QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!t.isValid()) return std::nullopt;
  return t;
}

// Three-way comparison of a stored value with a filter's text; none when they cannot be compared
// (a NULL or missing value, or text that is not of the value's kind).
std::optional<int> compareWithText(const QJsonValue& value, const QString& text) {
  if (value.isDouble()) {
    bool whole = false;
    const qint64 integer = text.toLongLong(&whole);
    // Serves as the default of toInteger(), returned when the stored number has a fraction: 2.5
    // gives it and goes on to the comparison as doubles.
    constexpr qint64 kNotWhole = std::numeric_limits<qint64>::min();
    const qint64 stored = value.toInteger(kNotWhole);
    // Whole numbers are compared as integers because doubles cannot tell neighbours apart above
    // 2^53: 9007199254740993 would equal 9007199254740992.
    if (whole && stored != kNotWhole) return stored < integer ? -1 : (stored > integer ? 1 : 0);
    bool ok = false;
    const double n = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    const double v = value.toDouble();
    return v < n ? -1 : (v > n ? 1 : 0);
  }
  if (value.isBool()) {
    if (text != "true" && text != "false") return std::nullopt;
    const bool b = text == "true";
    return value.toBool() == b ? 0 : (value.toBool() ? 1 : -1);
  }
  if (value.isString()) {
    const QString s = value.toString();
    const auto a = asDateTime(s);
    const auto b = asDateTime(text);
    // Times are compared as instants, so 10:00Z equals 12:00+02:00 on the same day although the
    // texts differ. When either side is not a time, both are compared as plain text.
    if (a && b) return a->toMSecsSinceEpoch() < b->toMSecsSinceEpoch() ? -1 : (*a == *b ? 0 : 1);
    const int c = s.compare(text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return std::nullopt;
}

// Ordering of two stored values of the same column; NULLs are handled by the caller.
int compareValues(const QJsonValue& a, const QJsonValue& b) {
  if (a.isDouble() && b.isDouble()) {
    return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
  }
  if (a.isBool() && b.isBool()) return int(a.toBool()) - int(b.toBool());
  // Values of different kinds are compared as text, a number by its printed form. Two strings come
  // this way too, so that columns of times sort by instant.
  const QString sa = a.isString() ? a.toString() : QString::number(a.toDouble());
  const QString sb = b.isString() ? b.toString() : QString::number(b.toDouble());
  return compareWithText(QJsonValue(sa), sb).value_or(0);
}

// The items of an `in` list: "(a,b,\"c,d\")".
QStringList parseList(const QString& text) {
  // Reads the list character by character, since a quoted item may hold commas: (a, b ,"c,d")
  // gives a, b and c,d. Within quotes a backslash takes the next character as it is.
  QString body = text.trimmed();
  if (body.startsWith('(') && body.endsWith(')')) body = body.mid(1, body.size() - 2);
  QStringList items;
  QString current;
  bool quoted = false;
  bool wasQuoted = false;
  for (int i = 0; i < body.size(); ++i) {
    const QChar c = body.at(i);
    if (quoted) {
      if (c == '\\' && i + 1 < body.size()) {
        current += body.at(++i);
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = true;
      wasQuoted = true;
    } else if (c == ',') {
      // Blanks around an unquoted item are dropped, while those of a quoted one belong to its
      // value.
      items << (wasQuoted ? current : current.trimmed());
      current.clear();
      wasQuoted = false;
    } else {
      current += c;
    }
  }
  // The last item has no comma after it and is added here. An empty list "()" gives no items, but
  // "(a,)" gives a and an empty text.
  if (!body.isEmpty()) items << (wasQuoted ? current : current.trimmed());
  return items;
}

bool matchesFilter(const QJsonObject& row, const DoubleQuery::Filter& f) {
  const QJsonValue value = row.value(f.column);
  const bool isNull = value.isNull() || value.isUndefined();
  // Handled before the NULL test below because this is the one operator that can match NULL. A
  // column the row lacks counts as NULL.
  if (f.op == "is") {
    if (f.value == "null") return isNull;
    if (f.value == "true" || f.value == "false") return value.isBool() && value.toBool() == (f.value == "true");
    return false;
  }
  // As in SQL, a comparison with NULL is not true, so even neq leaves such rows out.
  if (isNull) return false;
  if (f.op == "in") {
    // The list is parsed once for the rows of a query, and a text is looked up in it.
    thread_local QString parsedText;
    thread_local QStringList items;
    thread_local QSet<QString> texts;
    // The copy in parsedText shares its buffer with the filter's text, so for the next rows of a
    // query the pointers are equal and the text is not compared. Holding the copy also keeps that
    // address from being reused for another list.
    if (parsedText.constData() != f.value.constData() || parsedText != f.value) {
      parsedText = f.value;
      items = parseList(f.value);
      texts = QSet<QString>(items.begin(), items.end());
    }
    // A time is compared as a time; any other text is equal only to itself.
    if (value.isString() && !asDateTime(value.toString())) return texts.contains(value.toString());
    // Numbers, booleans and times can be written in several ways, so each item is compared by
    // value: a stored 1 matches the item 1.0.
    return std::any_of(items.begin(), items.end(),
                       [&](const QString& item) { return compareWithText(value, item) == 0; });
  }
  const auto c = compareWithText(value, f.value);
  // A text that does not fit the value's kind matches no operator, neq included: a stored 5 does
  // not match neq.abc.
  if (!c) return false;
  if (f.op == "eq") return *c == 0;
  if (f.op == "neq") return *c != 0;
  if (f.op == "gt") return *c > 0;
  if (f.op == "gte") return *c >= 0;
  if (f.op == "lt") return *c < 0;
  if (f.op == "lte") return *c <= 0;
  return false;
}

}  // namespace

QJsonObject DoubleError::toJson() const {
  return QJsonObject{{"code", code},
                     {"message", message},
                     {"details", details.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(details)},
                     {"hint", QJsonValue(QJsonValue::Null)}};
}

// Answers none on success. Columns, orders, filters and conflict columns are appended to `out`, so
// it should come in fresh; after an error it may be partly filled.
std::optional<DoubleError> DoubleQuery::parse(const QList<QPair<QString, QString>>& items,
                                              const QByteArray& rangeHeader, DoubleQuery& out) {
  for (const auto& [key, value] : items) {
    if (key == "select") {
      // For "*" the column list stays empty, which project() takes as the whole row.
      if (value.trimmed() != "*") {
        for (const QString& c : value.split(',', Qt::SkipEmptyParts)) out.columns << c.trimmed();
      }
    } else if (key == "order") {
      for (const QString& part : value.split(',', Qt::SkipEmptyParts)) {
        const QStringList bits = part.trimmed().split('.');
        // "made.desc.nullslast" gives column made, descending, NULLs last. Without a nulls part
        // nullsFirst stays unset and the direction decides during the sort.
        Order order{bits.value(0), false, std::nullopt};
        for (int i = 1; i < bits.size(); ++i) {
          if (bits[i] == "desc")
            order.descending = true;
          else if (bits[i] == "asc")
            order.descending = false;
          else if (bits[i] == "nullsfirst")
            order.nullsFirst = true;
          else if (bits[i] == "nullslast")
            order.nullsFirst = false;
          else
            return DoubleError{400, "PGRST100", "failed to parse order (" + part + ")", {}};
        }
        out.orders << order;
      }
    } else if (key == "limit") {
      bool ok = false;
      const int n = value.toInt(&ok);
      if (!ok || n < 0) return DoubleError{400, "PGRST100", "failed to parse limit (" + value + ")", {}};
      out.limit = n;
    } else if (key == "offset") {
      bool ok = false;
      const int n = value.toInt(&ok);
      if (!ok || n < 0) return DoubleError{400, "PGRST100", "failed to parse offset (" + value + ")", {}};
      out.offset = n;
    } else if (key == "on_conflict") {
      for (const QString& c : value.split(',', Qt::SkipEmptyParts)) out.onConflict << c.trimmed();
    } else if (kReservedKeys.contains(key)) {
      continue;
    } else {
      // Split at the first dot only, so the value may contain dots: gte.1.5 gives the operator gte
      // and the value 1.5.
      const int dot = value.indexOf('.');
      const QString op = dot < 0 ? value : value.left(dot);
      if (dot < 0 || !kOperators.contains(op)) {
        return DoubleError{400, "PGRST100", "failed to parse filter (" + value + ")", {}};
      }
      out.filters << Filter{key, op, value.mid(dot + 1)};
    }
  }
  // Read after the query items, so the header overrides their limit and offset. Both bounds are
  // inclusive: 10-19 gives offset 10 and limit 10. An open range such as "10-" is refused with
  // 416.
  if (!rangeHeader.isEmpty()) {
    const QList<QByteArray> bounds = rangeHeader.split('-');
    bool okFrom = false;
    bool okTo = false;
    const int from = bounds.value(0).toInt(&okFrom);
    const int to = bounds.value(1).toInt(&okTo);
    if (!okFrom || !okTo || to < from) {
      return DoubleError{416, "PGRST103", "Requested range not satisfiable", {}};
    }
    out.offset = from;
    out.limit = to - from + 1;
  }
  return std::nullopt;
}

DoubleTable::DoubleTable(DoubleTableShape shape) : shape_(std::move(shape)) {}

// With no filters every row matches, so an update or remove without filters reaches the whole
// table.
bool DoubleTable::matches(const QJsonObject& row, const QList<DoubleQuery::Filter>& filters) {
  return std::all_of(filters.begin(), filters.end(), [&](const auto& f) { return matchesFilter(row, f); });
}

QJsonObject DoubleTable::project(const QJsonObject& row, const QStringList& columns) {
  if (columns.isEmpty()) return row;
  QJsonObject out;
  // A column the row does not have comes back as null, not as an error.
  for (const QString& c : columns) out.insert(c, row.value(c).isUndefined() ? QJsonValue() : row.value(c));
  return out;
}

QList<qsizetype> DoubleTable::selectPositions(const DoubleQuery& query) const {
  // The key leaves out offset, limit and columns, so the pages of one query share a single scan
  // and sort. The leading count marks where the filters end and the orders begin.
  QStringList key{QString::number(query.filters.size())};
  for (const auto& filter : query.filters) key << filter.column << filter.op << filter.value;
  for (const auto& order : query.orders) {
    key << order.column << QString::number(order.descending)
        << (order.nullsFirst ? QString::number(*order.nullsFirst) : QStringLiteral("-"));
  }
  auto kept = std::find_if(reads_.begin(), reads_.end(), [&](const OrderedRead& read) { return read.key == key; });
  if (kept == reads_.end()) {
    // When the store is full, the read made earliest is dropped, even if it was used recently.
    if (reads_.size() >= kKeptReads) reads_.erase(reads_.begin());
    reads_.push_back(OrderedRead{key, orderedMatches(query)});
    // Taken again because erase and push_back can invalidate the iterator found above.
    kept = std::prev(reads_.end());
  }
  const QList<qsizetype>& ordered = kept->positions;
  const qsizetype total = ordered.size();
  // `end` is one past the last position. With 10 matches, offset 6 and limit 3 it is 9, and
  // maxRows 2 lowers it to 8. An offset of 12 lies past the end and gives an empty list.
  qsizetype end = query.limit ? std::min<qsizetype>(total, qsizetype(query.offset) + *query.limit) : total;
  if (shape_.maxRows > 0) end = std::min<qsizetype>(end, qsizetype(query.offset) + shape_.maxRows);
  return query.offset < end ? ordered.mid(query.offset, end - query.offset) : QList<qsizetype>{};
}

QList<qsizetype> DoubleTable::orderedMatches(const DoubleQuery& query) const {
  // Each matching row with its values of the order columns, read once: a QJsonObject finds a key
  // by a walk over its keys, too slow to repeat in every comparison of a sort of many rows.
  struct Found {
    qsizetype position;
    QList<QJsonValue> keys;
  };
  std::vector<Found> found;
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    const QJsonObject& row = rows_[i];
    if (!matches(row, query.filters)) continue;
    Found one{i, {}};
    one.keys.reserve(query.orders.size());
    for (const auto& order : query.orders) one.keys << row.value(order.column);
    found.push_back(std::move(one));
  }
  if (!query.orders.isEmpty()) {
    const auto before = [&](const Found& a, const Found& b) {
      // The first column that differs decides. Rows equal in all of them compare as neither before
      // the other, and the stable sort leaves them in stored order.
      for (qsizetype i = 0; i < query.orders.size(); ++i) {
        const auto& order = query.orders[i];
        const QJsonValue& va = a.keys[i];
        const QJsonValue& vb = b.keys[i];
        const bool na = va.isNull() || va.isUndefined();
        const bool nb = vb.isNull() || vb.isUndefined();
        // PostgreSQL's defaults: NULLs last ascending, first descending.
        const bool nullsFirst = order.nullsFirst.value_or(order.descending);
        if (na || nb) {
          if (na && nb) continue;
          // Not reversed for a descending order, since nullsFirst already says where the NULLs go.
          return na ? nullsFirst : !nullsFirst;
        }
        const int c = compareValues(va, vb);
        if (c != 0) return order.descending ? c > 0 : c < 0;
      }
      return false;
    };
    // Rows are mostly stored in the order they are read by (their serial, their version).
    if (!std::is_sorted(found.begin(), found.end(), before)) std::stable_sort(found.begin(), found.end(), before);
  }
  QList<qsizetype> positions;
  positions.reserve(static_cast<qsizetype>(found.size()));
  for (const Found& one : found) positions << one.position;
  return positions;
}

DoubleOutcome DoubleTable::select(const DoubleQuery& query) const {
  DoubleOutcome out;
  // Columns are cut here and not in the kept read, so one read serves any choice of columns.
  for (const qsizetype position : selectPositions(query)) out.rows << project(rows_[position], query.columns);
  return out;
}

QByteArray DoubleTable::selectJson(const DoubleQuery& query) const {
  // Keeps one text slot per row, filled when a row is first asked for whole.
  if (json_.size() != rows_.size()) json_.resize(rows_.size());
  QByteArray body = "[";
  for (const qsizetype position : selectPositions(query)) {
    if (body.size() > 1) body += ',';
    // Rows cut to some columns are written anew each time, because json_ holds the texts of whole
    // rows.
    if (!query.columns.isEmpty()) {
      body += QJsonDocument(project(rows_[position], query.columns)).toJson(QJsonDocument::Compact);
      continue;
    }
    QByteArray& text = json_[position];
    // Empty can stand for "not made yet", since even a row without columns is written as {}.
    if (text.isEmpty()) text = QJsonDocument(rows_[position]).toJson(QJsonDocument::Compact);
    body += text;
  }
  body += ']';
  return body;
}

// The key is the JSON text of the values, which keeps kinds and borders apart: the number 1 gives
// [1] and the string gives ["1"]. Without target columns there is no key and so no conflict.
std::optional<QByteArray> DoubleTable::conflictKey(const QJsonObject& row, const QStringList& target) {
  if (target.isEmpty()) return std::nullopt;
  QJsonArray key;
  for (const QString& c : target) {
    const QJsonValue value = row.value(c);
    if (value.isNull() || value.isUndefined()) return std::nullopt;  // a missing key never conflicts
    key.append(value);
  }
  return QJsonDocument(key).toJson(QJsonDocument::Compact);
}

DoubleOutcome DoubleTable::insert(const QList<QJsonObject>& rows, Conflict conflict, const QStringList& onConflict) {
  changed();
  // Columns named by the request take the place of the primary key.
  const QStringList target = onConflict.isEmpty() ? shape_.primaryKey : onConflict;
  // The stored rows by their conflict key, made once: a seed of thousands of rows would otherwise
  // scan the table once per row.
  QHash<QByteArray, int> stored;
  if (!target.isEmpty()) {
    for (int i = 0; i < rows_.size(); ++i) {
      const auto key = conflictKey(rows_[i], target);
      if (key && !stored.contains(*key)) stored.insert(*key, i);  // the first match wins
    }
  }
  const auto findConflict = [&](const QJsonObject& row) {
    const auto key = conflictKey(row, target);
    return key ? stored.value(*key, -1) : -1;
  };
  // Validate first, so that a failing batch writes nothing.
  if (conflict == Conflict::Fail) {
    for (const QJsonObject& row : rows) {
      if (findConflict(row) >= 0) {
        return {{},
                DoubleError{409, "23505", "duplicate key value violates unique constraint",
                            "Key (" + target.join(", ") + ") already exists."}};
      }
    }
  }
  DoubleOutcome out;
  for (QJsonObject row : rows) {
    // Under Fail the rows were checked above before anything was written, so no lookup is needed.
    const int existing = conflict == Conflict::Fail ? -1 : findConflict(row);
    if (existing >= 0) {
      // An ignored row is left out of the outcome, which lists the rows that were written.
      if (conflict == Conflict::Ignore) continue;
      QJsonObject merged = rows_[existing];
      // Columns the new row does not name keep their stored values: {id:1,a:1,b:2} with {id:1,b:5}
      // becomes {id:1,a:1,b:5}. The hook then sees the complete row before it is stored.
      for (auto it = row.begin(); it != row.end(); ++it) merged.insert(it.key(), it.value());
      if (shape_.beforeWrite) shape_.beforeWrite(merged);
      rows_[existing] = merged;
      out.rows << merged;
      continue;
    }
    // The serial is set before beforeWrite and the conflict key, so both see the final id.
    if (!shape_.serialColumn.isEmpty()) {
      const QJsonValue id = row.value(shape_.serialColumn);
      if (id.isUndefined() || id.isNull()) {
        row.insert(shape_.serialColumn, nextSerial_++);
      } else {
        // Moves the counter past an id the caller chose, so that it is not handed out later: with
        // the counter at 3, id 10 makes it 11 and id 2 leaves it at 3.
        nextSerial_ = std::max<qint64>(nextSerial_, id.toInteger() + 1);
      }
    }
    if (shape_.beforeWrite) shape_.beforeWrite(row);
    const auto key = conflictKey(row, target);
    // Lets later rows of the same batch merge with this one or be ignored because of it. The index
    // is the size before the append, so this has to come first.
    if (key && !stored.contains(*key)) stored.insert(*key, static_cast<int>(rows_.size()));
    rows_ << row;
    out.rows << row;
  }
  return out;
}

// Only the filters of the query are used, not its order or window. Each row is tested before it is
// patched, so a patch may change the very column it was found by. The outcome holds the rows as
// they are after the hook.
DoubleOutcome DoubleTable::update(const DoubleQuery& query, const QJsonObject& patch) {
  changed();
  DoubleOutcome out;
  for (QJsonObject& row : rows_) {
    if (!matches(row, query.filters)) continue;
    for (auto it = patch.begin(); it != patch.end(); ++it) row.insert(it.key(), it.value());
    if (shape_.beforeWrite) shape_.beforeWrite(row);
    out.rows << row;
  }
  return out;
}

DoubleOutcome DoubleTable::remove(const DoubleQuery& query) {
  changed();
  DoubleOutcome out;
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (matches(*it, query.filters)) {
      // Copied before the erase, so the outcome can show the deleted rows.
      out.rows << *it;
      // erase() returns the row that follows, so the iterator is not advanced here; doing so would
      // skip a row.
      it = rows_.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

}  // namespace brumelo
