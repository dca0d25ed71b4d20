#pragma once
// One SQLite value: NULL, a 64-bit integer, a real, text or a blob.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

namespace brumelo {

class SqlValue {
 public:
  using Storage = std::variant<std::nullptr_t, qint64, double, QString, QByteArray>;

  SqlValue() : value_(nullptr) {}
  SqlValue(std::nullptr_t) : value_(nullptr) {}                 // NOLINT: implicit by design
  SqlValue(int v) : value_(static_cast<qint64>(v)) {}           // NOLINT
  SqlValue(long v) : value_(static_cast<qint64>(v)) {}          // NOLINT
  SqlValue(long long v) : value_(static_cast<qint64>(v)) {}     // NOLINT
  SqlValue(bool v) : value_(static_cast<qint64>(v ? 1 : 0)) {}  // NOLINT: flags are 1 or 0
  SqlValue(double v) : value_(v) {}                             // NOLINT
  SqlValue(QString v) : value_(std::move(v)) {}                 // NOLINT
  SqlValue(const char* v) : value_(QString::fromUtf8(v)) {}     // NOLINT
  SqlValue(QByteArray v) : value_(std::move(v)) {}              // NOLINT
  template <class T>
  SqlValue(const std::optional<T>& v) : SqlValue() {  // NOLINT: absent is NULL
    if (v) *this = SqlValue(*v);
  }

  bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
  bool isInteger() const { return std::holds_alternative<qint64>(value_); }
  bool isReal() const { return std::holds_alternative<double>(value_); }
  bool isNumber() const { return isInteger() || isReal(); }
  bool isText() const { return std::holds_alternative<QString>(value_); }
  bool isBlob() const { return std::holds_alternative<QByteArray>(value_); }

  // The value when it has that type, else nothing (no conversion between types, except that
  // toReal also reads an integer).
  std::optional<qint64> integer() const;
  std::optional<double> real() const;
  std::optional<QString> text() const;

  // For logs: "null", the number, or the text.
  QString toDisplayText() const;

  const Storage& storage() const { return value_; }
  bool operator==(const SqlValue& other) const = default;

 private:
  Storage value_;
};

// The bound values of one statement, in placeholder order.
using SqlArgs = std::vector<SqlValue>;

}  // namespace brumelo
