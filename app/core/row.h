#pragma once
// A table row as an ordered column map. A missing key differs from a key that holds NULL:
// contains() tells them apart, value() reads both as NULL.
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/sql_value.h"

namespace brumelo {

class Row {
 public:
  using Entry = std::pair<QString, SqlValue>;

  Row() = default;
  Row(std::initializer_list<Entry> entries);

  bool contains(const QString& column) const { return find(column) != nullptr; }
  // The value of the column, or null when the key is missing.
  const SqlValue* find(const QString& column) const;
  SqlValue value(const QString& column) const;
  // Replaces the value of an existing key in place, or appends the key.
  void set(const QString& column, SqlValue value);
  // Removes the key; true when it was there.
  bool remove(const QString& column);
  // Appends a key the caller knows to be new (reading a result row).
  void append(QString column, SqlValue value) { entries_.emplace_back(std::move(column), std::move(value)); }
  void reserve(qsizetype n) { entries_.reserve(static_cast<size_t>(n)); }
  // Replaces the value at a position (reading many result rows into one Row).
  void setValueAt(qsizetype index, SqlValue value) { entries_[static_cast<size_t>(index)].second = std::move(value); }
  void rename(const QString& from, const QString& to);

  QStringList columns() const;
  const std::vector<Entry>& entries() const { return entries_; }
  qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }

  // For logs: "{key: value, ...}".
  QString toDisplayText() const;

  bool operator==(const Row& other) const { return entries_ == other.entries_; }

 private:
  std::vector<Entry> entries_;
  // Where the last lookup ended: readers mostly ask for columns in table order, so the next
  // lookup starts there and usually finds its key at the first compare.
  mutable size_t hint_ = 0;
};

// Readers of a row whose values may have come from anywhere (a synced row): they throw
// AppException naming the column when the value is not an integer (NULL read as 0 by the second).
qint64 integerColumn(const Row& row, const QString& column);
qint64 integerColumnOrZero(const Row& row, const QString& column);

}  // namespace brumelo
