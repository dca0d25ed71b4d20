#pragma once
// One expense: one row of the table `expenses`.
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/row.h"
#include "models/purchase_item.h"

namespace brumelo {

enum class ExpenseInputSource { manual, scan };

QString inputSourceName(ExpenseInputSource source);                              // "manual", "scan"
std::optional<ExpenseInputSource> inputSourceFromName(const QString& name);      // exact, case-sensitive
std::optional<ExpenseInputSource> inputSourceFromUtf8Name(QByteArrayView name);  // the same on UTF-8 text
QString inputSourceText(ExpenseInputSource source);                              // "ExpenseInputSource.manual"

// The arguments of Expense::copyWith: a given field replaces, an absent one keeps.
struct ExpenseChanges {
  std::optional<QString> store{};
  std::optional<double> amount{};
  std::optional<QString> categoryId{};
  std::optional<qint64> date{};
  std::optional<QString> memo{};
  std::optional<std::vector<PurchaseItem>> items{};
  std::optional<bool> isFixedExpense{};
  std::optional<QString> fixedExpenseId{};
  bool clearFixedExpenseId = false;
  std::optional<bool> isInstallment{};
  std::optional<int> installmentMonths{};
  std::optional<bool> isExcludedFromBudget{};
  std::optional<QDateTime> updatedAt{};
};

struct Expense {
  std::optional<qint64> id;
  QString store;
  double amount = 0;
  QString categoryId;
  qint64 date = 0;  // epoch milliseconds
  std::optional<QString> originalText;
  std::optional<QString> imagePath;
  std::optional<std::vector<PurchaseItem>> items;
  std::optional<QString> memo;
  bool isFixedExpense = false;
  std::optional<QString> fixedExpenseId;
  bool isInstallment = false;
  std::optional<int> installmentMonths;
  std::optional<int> installmentCurrent;
  std::optional<QString> installmentGroupId;
  bool isEarlyPayoff = false;
  bool isExcludedFromBudget = false;
  std::optional<QDateTime> createdAt;
  std::optional<QDateTime> updatedAt;
  std::optional<ExpenseInputSource> inputSource;
  std::optional<QString> aiSuggestedCategoryId;
  // A stored row whose columns hold values of the wrong kind (stored by an older pull): only its
  // id, and its store and date where they are readable, are known; its amount is 0, it counts in
  // no figure, and it is listed only where it can be deleted.
  bool isUnreadable = false;

  // The row form: the 21 columns in table order ("items" never null).
  Row toMap() const;
  // Reads a row; throws AppException when store, amount, date or a flag has the wrong type.
  static Expense fromMap(const Row& row);

  Expense copyWith(const ExpenseChanges& changes) const;

  bool operator==(const Expense&) const = default;
};

// The expense record has no text form of its own; the records that list expenses name each the
// way the mobile app's logs do.
QString expenseRecordText(const Expense& expense);

// A hash over the fields that tell expenses (installments included) apart, which equal expenses
// share, so the hash agrees with equality.
size_t expenseHash(const Expense& expense, size_t seed = 0);
size_t expensesHash(const std::vector<Expense>& expenses, size_t seed = 0);

}  // namespace brumelo
