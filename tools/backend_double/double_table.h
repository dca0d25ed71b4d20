#pragma once
// One table of the backend double: rows held in memory in insertion order, read and written with
// the PostgREST query syntax (filters, order, paging, column selection, upsert on a conflict target).
// Rows are QJsonObjects: integers keep their 64-bit value (read them with toInteger()), whole
// reals lose their ".0" when written.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace brumelo {

struct DoubleTableShape {
  QStringList primaryKey;  // the merge target of an upsert that names no conflict columns
  QString serialColumn;    // an integer column numbered by the table when a row lacks it
  // Called with each row an insert, upsert or update is about to store (after merging), as a
  // trigger would be: to stamp versions or times.
  std::function<void(QJsonObject&)> beforeWrite = {};
  // Row-level rule: a request sees and writes only rows whose column holds its signed-in user.
  QString ownerColumn = {};
  int maxRows = 0;  // the most rows one read answers (0: no cap)
};

// An error answered the way PostgREST answers it: {"code", "message", "details", "hint"}.
struct DoubleError {
  int status = 400;
  QString code;
  QString message;
  QString details;
  QJsonObject toJson() const;
};

// What a request asks of a table, read from its query items and headers.
struct DoubleQuery {
  struct Filter {
    QString column;
    QString op;  // eq, neq, gt, gte, lt, lte, is, in
    QString value;
  };
  struct Order {
    QString column;
    bool descending = false;
    std::optional<bool> nullsFirst;
  };
  QStringList columns;  // empty: all columns
  QList<Filter> filters;
  QList<Order> orders;
  std::optional<int> limit;
  int offset = 0;
  QStringList onConflict;

  // Parses the decoded query items (select, order, limit, offset, on_conflict, column filters) and
  // an optional Range header ("0-999"). Answers an error for an unknown operator.
  static std::optional<DoubleError> parse(const QList<QPair<QString, QString>>& items, const QByteArray& rangeHeader,
                                          DoubleQuery& out);
};

struct DoubleOutcome {
  QList<QJsonObject> rows;
  std::optional<DoubleError> error;
};

class DoubleTable {
 public:
  enum class Conflict { Fail, Merge, Ignore };

  explicit DoubleTable(DoubleTableShape shape = {});

  const QList<QJsonObject>& rows() const { return rows_; }
  const DoubleTableShape& shape() const { return shape_; }
  void clear() {
    rows_.clear();
    changed();
  }

  // Matching rows, ordered, paged and projected.
  DoubleOutcome select(const DoubleQuery& query) const;
  // The same rows written as one JSON array. Without a projection each row's text is written
  // once and kept until the table changes, as a server answers its reads more cheaply than it
  // writes.
  QByteArray selectJson(const DoubleQuery& query) const;
  // Inserts `rows`; a row that meets an existing one on the conflict target fails the whole
  // write (Fail), is merged into it key by key (Merge) or is skipped (Ignore).
  DoubleOutcome insert(const QList<QJsonObject>& rows, Conflict conflict, const QStringList& onConflict);
  // Sets the keys of `patch` on every matching row; answers the changed rows.
  DoubleOutcome update(const DoubleQuery& query, const QJsonObject& patch);
  // Removes every matching row; answers the removed rows.
  DoubleOutcome remove(const DoubleQuery& query);

  static bool matches(const QJsonObject& row, const QList<DoubleQuery::Filter>& filters);
  static QJsonObject project(const QJsonObject& row, const QStringList& columns);

 private:
  // The row's values of the conflict columns as one comparable key; none when one is missing.
  static std::optional<QByteArray> conflictKey(const QJsonObject& row, const QStringList& target);
  // The positions in rows_ of the matching rows, ordered and paged.
  QList<qsizetype> selectPositions(const DoubleQuery& query) const;
  // Every matching row's position, ordered.
  QList<qsizetype> orderedMatches(const DoubleQuery& query) const;
  // Drops what reads kept of the rows.
  void changed() {
    json_.clear();
    reads_.clear();
  }

  DoubleTableShape shape_;
  QList<QJsonObject> rows_;
  // The compact JSON of each row by position, an empty one not yet written; any write drops it.
  mutable QList<QByteArray> json_;
  // The matching rows of the last few reads, ordered, by their filters and orders, the newest
  // last: the pages of one read differ only in their range, and a client's reads of a table (its
  // highest version, then its rows) come again at each sync. Any write drops them.
  struct OrderedRead {
    QStringList key;
    QList<qsizetype> positions;
  };
  static constexpr size_t kKeptReads = 4;
  mutable std::vector<OrderedRead> reads_;
  qint64 nextSerial_ = 1;
};

}  // namespace brumelo
