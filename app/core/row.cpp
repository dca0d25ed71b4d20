/*
 * Holds named values in the order they were added, each name once, in a plain vector searched from
 * end to end. `hint_` remembers the place after the last hit, so reading columns in their stored
 * order finds each at the first comparison. Even a const lookup writes that hint.
 */
#include "core/row.h"

#include "core/error.h"

namespace brumelo {

// Goes through `set`, so a repeated name keeps its first place and takes the last value.
Row::Row(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  for (const auto& entry : entries) set(entry.first, entry.second);
}

// The pointer leads into the vector: adding or removing a column may invalidate it.
const SqlValue* Row::find(const QString& column) const {
  const size_t n = entries_.size();
  // Keys removed since the last lookup may have left the hint past the end.
  if (hint_ >= n) hint_ = 0;
  for (size_t k = 0; k < n; ++k) {
    size_t i = hint_ + k;
    // Wraps around: with three entries and a hint of 2, the order is 2, 0, 1.
    if (i >= n) i -= n;
    if (entries_[i].first == column) {
      hint_ = i + 1 < n ? i + 1 : 0;
      return &entries_[i].second;
    }
  }
  return nullptr;
}

SqlValue Row::value(const QString& column) const {
  const SqlValue* v = find(column);
  return v ? *v : SqlValue();
}

void Row::set(const QString& column, SqlValue value) {
  for (auto& entry : entries_) {
    if (entry.first == column) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(column, std::move(value));
}

bool Row::remove(const QString& column) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == column) {
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

// The renamed column moves to the end, or overwrites the value of an existing `to` in its place.
void Row::rename(const QString& from, const QString& to) {
  if (from == to) return;
  for (auto& entry : entries_) {
    if (entry.first == from) {
      SqlValue v = std::move(entry.second);
      remove(from);
      set(to, std::move(v));
      // `remove` has invalidated the loop's iterators, so the loop must end here.
      return;
    }
  }
}

QStringList Row::columns() const {
  QStringList names;
  names.reserve(size());
  for (const auto& entry : entries_) names << entry.first;
  return names;
}

QString Row::toDisplayText() const {
  QString text = QStringLiteral("{");
  bool first = true;
  for (const auto& entry : entries_) {
    if (!first) text += QStringLiteral(", ");
    first = false;
    text += entry.first + QStringLiteral(": ") + entry.second.toDisplayText();
  }
  return text + QStringLiteral("}");
}

qint64 integerColumn(const Row& row, const QString& column) {
  const SqlValue value = row.value(column);
  if (!value.isInteger()) {
    throw AppException(QStringLiteral("\"") + column + QStringLiteral("\" must be an integer, not ") +
                       value.toDisplayText());
  }
  return *value.integer();
}

// Only null becomes 0; text or another non-integer still throws.
qint64 integerColumnOrZero(const Row& row, const QString& column) {
  return row.value(column).isNull() ? 0 : integerColumn(row, column);
}

}  // namespace brumelo
