#pragma once
// What saving an expense did to a fixed expense: registered a new one, or changed an expense
// linked to one in some respects while the fixed expense itself stayed as it was.
#include <QString>
#include <cstddef>
#include <utility>
#include <variant>

namespace brumelo {

class FixedExpenseChangeInfo {
 public:
  struct Created {
    QString name;
    qint64 amount = 0;
    int paymentDay = 1;
    int startYearMonth = 0;  // year × 100 + month
    bool operator==(const Created&) const = default;
  };
  struct FieldsChanged {
    QString name;
    bool storeChanged = false;
    bool amountChanged = false;
    bool dateChanged = false;
    bool categoryChanged = false;
    bool operator==(const FieldsChanged&) const = default;
  };

  FixedExpenseChangeInfo(Created value) : value_(std::move(value)) {}        // NOLINT: implicit by design
  FixedExpenseChangeInfo(FieldsChanged value) : value_(std::move(value)) {}  // NOLINT: implicit by design

  template <class T>
  const T* as() const {
    return std::get_if<T>(&value_);
  }
  const std::variant<Created, FieldsChanged>& value() const { return value_; }

  // "FixedExpenseChangeInfo.created(name: 넷플릭스, amount: 17000, paymentDay: 15, startYearMonth: 202604)"
  QString toString() const;
  bool operator==(const FixedExpenseChangeInfo&) const = default;

 private:
  std::variant<Created, FieldsChanged> value_;
};

size_t qHash(const FixedExpenseChangeInfo& info, size_t seed = 0);

}  // namespace brumelo
