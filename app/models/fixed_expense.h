#pragma once
// A recurring monthly expense: one row of the table `fixed_expenses`.
#include <QList>
#include <QString>
#include <optional>

#include "core/currency/currency_formatter.h"
#include "core/row.h"

namespace brumelo {

struct FixedExpenseChanges {
  std::optional<QString> name{};
  std::optional<qint64> amount{};
  std::optional<int> paymentDay{};
  // The outer optional says whether the argument was given; an inner nullopt clears the field.
  std::optional<std::optional<QString>> categoryId{};
  std::optional<bool> isActive{};
  std::optional<std::optional<int>> lastRegisteredMonth{};
  std::optional<QList<int>> skippedMonths{};
  std::optional<bool> isExcludedFromBudget{};
};

struct FixedExpense {
  QString id;
  QString name;
  qint64 amount = 0;
  int paymentDay = 1;
  std::optional<QString> categoryId;
  bool isActive = true;
  std::optional<int> lastRegisteredMonth;  // year × 100 + month
  QList<int> skippedMonths;                // year × 100 + month, in the order they were added
  bool isExcludedFromBudget = false;
  qint64 createdAt = 0;  // epoch milliseconds

  struct CreateArgs {
    QString name;
    qint64 amount = 0;
    int paymentDay = 1;
    std::optional<QString> categoryId{};
    bool isExcludedFromBudget = false;
    std::optional<int> lastRegisteredMonth{};
  };
  // A new record: a UUID v4 id, the payment day clamped to 1…31, active, created now.
  static FixedExpense create(const CreateArgs& args, qint64 nowMillis);

  Row toMap() const;
  // Throws AppException when id, name, amount, payment_day, created_at or is_active has the wrong
  // type. Unreadable skipped_months read as none.
  static FixedExpense fromMap(const Row& row);
  // fromMap's parts, for readers that take a row's columns straight off a statement: the refusal
  // of a column of the wrong type, and the stored skipped months (unreadable ones read as none).
  [[noreturn]] static void rejectColumn(const QString& column, const char* expected);
  static QList<int> readSkippedMonths(const SqlValue& stored);
  FixedExpense copyWith(const FixedExpenseChanges& changes) const;
  // The record itself when the month is already skipped, else a copy with the key appended.
  FixedExpense addSkippedMonth(int year, int month) const;

  // The amount in the selected currency ("1,500원", "1,500円", "$1,500").
  QString formattedAmountWith(const CurrencyFormatter& formatter) const { return formatter.format(amount); }

  QString toString() const;
  bool operator==(const FixedExpense&) const = default;
};

// size_t hash over all ten fields (skipped months in order).
size_t qHash(const FixedExpense& value, size_t seed = 0);

}  // namespace brumelo
