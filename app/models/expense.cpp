/*
 * Converts an expense to and from its database row, and copies and hashes it. Reading has three
 * degrees of strictness: store, amount and date must be present with the right type; optional
 * texts, numbers and flags may be missing or null but throw on a wrong type; times and the input
 * source become unset when they hold no text. toMap writes the column names that fromMap reads, so
 * a renamed or added column has to change in both.
 */
#include "models/expense.h"

#include <QHashFunctions>

#include "core/error.h"
#include "core/record_value.h"
#include "core/time_text.h"

namespace brumelo {
namespace {

// Being noreturn, it lets the callers use a value straight after the check without a further
// branch.
[[noreturn]] void badColumn(const QString& column, const char* expected) {
  throw AppException(QStringLiteral("Expense row: \"") + column + QStringLiteral("\" must be ") +
                     QString::fromLatin1(expected));
}

// A missing column and a null one both read as unset, but an empty text is a value and is kept.
std::optional<QString> optionalText(const Row& row, const QString& column) {
  const SqlValue* v = row.find(column);
  if (!v || v->isNull()) return std::nullopt;
  if (!v->isText()) badColumn(column, "text or null");
  return v->text();
}

std::optional<int> optionalInt(const Row& row, const QString& column) {
  const SqlValue* v = row.find(column);
  if (!v || v->isNull()) return std::nullopt;
  if (!v->isInteger()) badColumn(column, "an integer or null");
  return static_cast<int>(*v->integer());
}

// Missing and null read as false, and so does any integer other than 1. A text or a real number
// throws instead of being taken for false.
bool flagOf(const Row& row, const QString& column) {
  const SqlValue* v = row.find(column);
  if (!v || v->isNull()) return false;
  if (!v->isInteger()) badColumn(column, "an integer or null");
  return *v->integer() == 1;
}

// Unlike the helpers above, this one does not throw for a wrong type: a time stored as anything
// but text reads as unset, so the rest of the expense still loads.
std::optional<QDateTime> optionalTime(const Row& row, const QString& column) {
  const SqlValue* v = row.find(column);
  if (!v || !v->isText()) return std::nullopt;
  return parseTimeText(*v->text());
}

SqlValue timeValue(const std::optional<QDateTime>& time) {
  if (!time) return SqlValue();
  return SqlValue(formatTimeText(*time));
}

}  // namespace

// The names returned here are stored in the row and must stay equal to those that
// inputSourceFromName accepts, or a saved source would read back as unset.
QString inputSourceName(ExpenseInputSource source) {
  return source == ExpenseInputSource::scan ? QStringLiteral("scan") : QStringLiteral("manual");
}

std::optional<ExpenseInputSource> inputSourceFromName(const QString& name) {
  if (name == QLatin1String("manual")) return ExpenseInputSource::manual;
  if (name == QLatin1String("scan")) return ExpenseInputSource::scan;
  return std::nullopt;
}

// Compares the raw bytes, so a caller that holds UTF-8 needs no QString. It accepts the same names
// as inputSourceFromName, and a name added to one belongs in the other.
std::optional<ExpenseInputSource> inputSourceFromUtf8Name(QByteArrayView name) {
  if (name == QByteArrayView("manual")) return ExpenseInputSource::manual;
  if (name == QByteArrayView("scan")) return ExpenseInputSource::scan;
  return std::nullopt;
}

QString inputSourceText(ExpenseInputSource source) {
  return QStringLiteral("ExpenseInputSource.") + inputSourceName(source);
}

Row Expense::toMap() const {
  Row row;
  // One slot for each of the columns appended below; a new column raises the number.
  row.reserve(21);
  row.append(QStringLiteral("id"), id);
  row.append(QStringLiteral("store"), store);
  row.append(QStringLiteral("amount"), amount);
  row.append(QStringLiteral("categoryId"), categoryId);
  row.append(QStringLiteral("date"), date);
  row.append(QStringLiteral("originalText"), originalText);
  row.append(QStringLiteral("imagePath"), imagePath);
  row.append(QStringLiteral("items"), PurchaseItemList::toJson(items));
  row.append(QStringLiteral("memo"), memo);
  row.append(QStringLiteral("is_fixed_expense"), isFixedExpense);
  row.append(QStringLiteral("fixed_expense_id"), fixedExpenseId);
  row.append(QStringLiteral("is_installment"), isInstallment);
  row.append(QStringLiteral("installment_months"), installmentMonths);
  row.append(QStringLiteral("installment_current"), installmentCurrent);
  row.append(QStringLiteral("installment_group_id"), installmentGroupId);
  row.append(QStringLiteral("is_early_payoff"), isEarlyPayoff);
  row.append(QStringLiteral("is_excluded_from_budget"), isExcludedFromBudget);
  row.append(QStringLiteral("created_at"), timeValue(createdAt));
  row.append(QStringLiteral("updated_at"), timeValue(updatedAt));
  // The source is stored by name, not by its enum number, so reordering the enum leaves saved rows
  // readable. An expense without a source gets an empty value rather than "manual".
  row.append(QStringLiteral("input_source"), inputSource ? SqlValue(inputSourceName(*inputSource)) : SqlValue());
  row.append(QStringLiteral("ai_suggested_category_id"), aiSuggestedCategoryId);
  return row;
}

Expense Expense::fromMap(const Row& row) {
  Expense e;
  const SqlValue* id = row.find(QStringLiteral("id"));
  // The id may be missing or null, in which case e.id keeps its default. An id of another type
  // throws, because a row must not lose its identity unnoticed.
  if (id && !id->isNull()) {
    if (!id->isInteger()) badColumn(QStringLiteral("id"), "an integer or null");
    e.id = *id->integer();
  }
  const SqlValue* store = row.find(QStringLiteral("store"));
  if (!store || !store->isText()) badColumn(QStringLiteral("store"), "text");
  e.store = *store->text();
  const SqlValue* amount = row.find(QStringLiteral("amount"));
  if (!amount || !amount->isNumber()) badColumn(QStringLiteral("amount"), "a number");
  e.amount = *amount->real();
  const SqlValue* date = row.find(QStringLiteral("date"));
  if (!date || !date->isInteger()) badColumn(QStringLiteral("date"), "an integer");
  e.date = *date->integer();

  // The category is looked for in three steps: categoryId, then the column category, then the id
  // "other". Null counts as missing, so a row with a null categoryId and category "food" gets
  // "food". An empty text in categoryId stops the search and is kept.
  if (auto category = optionalText(row, QStringLiteral("categoryId"))) {
    e.categoryId = *category;
  } else if (auto older = optionalText(row, QStringLiteral("category"))) {
    e.categoryId = *older;
  } else {
    e.categoryId = QStringLiteral("other");
  }
  e.originalText = optionalText(row, QStringLiteral("originalText"));
  e.imagePath = optionalText(row, QStringLiteral("imagePath"));
  const SqlValue* items = row.find(QStringLiteral("items"));
  e.items = PurchaseItemList::fromJson(items ? items->text() : std::nullopt);
  e.memo = optionalText(row, QStringLiteral("memo"));
  e.isFixedExpense = flagOf(row, QStringLiteral("is_fixed_expense"));
  e.fixedExpenseId = optionalText(row, QStringLiteral("fixed_expense_id"));
  e.isInstallment = flagOf(row, QStringLiteral("is_installment"));
  e.installmentMonths = optionalInt(row, QStringLiteral("installment_months"));
  e.installmentCurrent = optionalInt(row, QStringLiteral("installment_current"));
  e.installmentGroupId = optionalText(row, QStringLiteral("installment_group_id"));
  e.isEarlyPayoff = flagOf(row, QStringLiteral("is_early_payoff"));
  e.isExcludedFromBudget = flagOf(row, QStringLiteral("is_excluded_from_budget"));
  e.createdAt = optionalTime(row, QStringLiteral("created_at"));
  e.updatedAt = optionalTime(row, QStringLiteral("updated_at"));
  const SqlValue* source = row.find(QStringLiteral("input_source"));
  // A name that is neither "manual" nor "scan" is no error: the source stays unset and the row
  // still loads.
  if (source && source->isText()) e.inputSource = inputSourceFromName(*source->text());
  e.aiSuggestedCategoryId = optionalText(row, QStringLiteral("ai_suggested_category_id"));
  return e;
}

// A change that is not set leaves the field as it was. The id and createdAt cannot be changed
// here, and updatedAt keeps its old value unless the caller passes a new one.
Expense Expense::copyWith(const ExpenseChanges& c) const {
  Expense copy = *this;
  if (c.store) copy.store = *c.store;
  if (c.amount) copy.amount = *c.amount;
  if (c.categoryId) copy.categoryId = *c.categoryId;
  if (c.date) copy.date = *c.date;
  if (c.memo) copy.memo = c.memo;
  if (c.items) copy.items = c.items;
  if (c.isFixedExpense) copy.isFixedExpense = *c.isFixedExpense;
  if (c.fixedExpenseId) copy.fixedExpenseId = c.fixedExpenseId;
  // Runs after the assignment above, so clearing wins when a change carries both a new
  // fixedExpenseId and the clear flag.
  if (c.clearFixedExpenseId) copy.fixedExpenseId.reset();
  if (c.isInstallment) copy.isInstallment = *c.isInstallment;
  if (c.installmentMonths) copy.installmentMonths = c.installmentMonths;
  if (c.isExcludedFromBudget) copy.isExcludedFromBudget = *c.isExcludedFromBudget;
  if (c.updatedAt) copy.updatedAt = c.updatedAt;
  return copy;
}

QString expenseRecordText(const Expense&) { return QStringLiteral("Instance of 'Expense'"); }

// Mixes in only some of the fields: expenses that differ just in memo or items get the same hash.
// The result is therefore good for finding candidates, but equal hashes do not prove equal
// expenses.
size_t expenseHash(const Expense& e, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = record::optionalHash(e.id, seed);
  seed = combine(seed, e.store);
  seed = combine(seed, e.amount);
  seed = combine(seed, e.categoryId);
  seed = combine(seed, e.date);
  seed = record::optionalHash(e.installmentGroupId, seed);
  return record::optionalHash(e.installmentCurrent, seed);
}

size_t expensesHash(const std::vector<Expense>& expenses, size_t seed) {
  QtPrivate::QHashCombine combine;
  // The count goes in first, and each expense's hash then seeds the next, so the order of the list
  // matters: the same two expenses swapped will normally give another hash.
  seed = combine(seed, qsizetype(expenses.size()));
  for (const Expense& e : expenses) seed = expenseHash(e, seed);
  return seed;
}

}  // namespace brumelo
