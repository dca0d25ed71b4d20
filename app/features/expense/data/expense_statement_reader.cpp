/*
 * Turns the current row of an SQLite statement into an Expense without building a Row first. The
 * reader compares the storage type of each column with a table of allowed types; if all fit, it
 * fills the fields directly, and at the first misfit it hands the whole row to the slower map
 * form. The column enum, the type table and the select list are tied together by position and must
 * change together. A reader kept for a whole result set also reuses texts and parsed times from
 * earlier rows.
 */
#include "features/expense/data/expense_statement_reader.h"

#include <sqlite3.h>

#include <array>
#include <string_view>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/time_text.h"
#include "data/database.h"

namespace brumelo {
namespace {

// The values are positions in the select list of expenseColumns(), from kId at 0 to
// kAiSuggestedCategoryId at 20, which makes kColumnCount 21. A new column goes in at the same
// position here, in kDirectTypes and in the select list.
enum ExpenseColumn {
  kId,
  kStore,
  kAmount,
  kCategoryId,
  kDate,
  kOriginalText,
  kImagePath,
  kItems,
  kMemo,
  kIsFixedExpense,
  kFixedExpenseId,
  kIsInstallment,
  kInstallmentMonths,
  kInstallmentCurrent,
  kInstallmentGroupId,
  kIsEarlyPayoff,
  kIsExcludedFromBudget,
  kCreatedAt,
  kUpdatedAt,
  kInputSource,
  kAiSuggestedCategoryId,
  kColumnCount
};

// Gives each SQLite type code its own bit so that one mask can allow several. SQLITE_INTEGER is 1
// and SQLITE_NULL is 5, so kInteger | kNull is 2 + 32 = 34.
constexpr unsigned typeBit(int type) { return 1u << type; }
constexpr unsigned kInteger = typeBit(SQLITE_INTEGER);
constexpr unsigned kReal = typeBit(SQLITE_FLOAT);
constexpr unsigned kText = typeBit(SQLITE_TEXT);
constexpr unsigned kNull = typeBit(SQLITE_NULL);
// For columns where a value of another type does not send the row to the map form: items then read
// as an empty list, and the times and the input source as absent.
constexpr unsigned kAny = ~0u;

// The types each column may hold on the direct way; the rest of them is Expense::fromMap's to judge.
constexpr std::array<unsigned, kColumnCount> kDirectTypes = {kInteger | kNull,
                                                             kText,
                                                             kInteger | kReal,
                                                             kText | kNull,
                                                             kInteger,
                                                             kText | kNull,
                                                             kText | kNull,
                                                             kAny,
                                                             kText | kNull,
                                                             kInteger | kNull,
                                                             kText | kNull,
                                                             kInteger | kNull,
                                                             kInteger | kNull,
                                                             kInteger | kNull,
                                                             kText | kNull,
                                                             kInteger | kNull,
                                                             kInteger | kNull,
                                                             kAny,
                                                             kAny,
                                                             kAny,
                                                             kText | kNull};

// The view points into memory owned by SQLite and is good only until the statement moves on or the
// column is converted, so copy what must last. The text is asked for before the byte count, so
// that the count is that of the UTF-8 form.
QByteArrayView utf8Column(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return QByteArrayView(text, sqlite3_column_bytes(statement, column));
}

using ColumnTypes = std::array<int, kColumnCount>;

// Keeps NULL and empty text apart: NULL gives no value, empty text gives an empty string. The
// types are those noted before any value was read, as SQLite's answer is not dependable after a
// conversion.
std::optional<QString> optionalTextColumn(sqlite3_stmt* statement, const ColumnTypes& types, int column) {
  if (types[column] == SQLITE_NULL) return std::nullopt;
  const QByteArrayView text = utf8Column(statement, column);
  return QString::fromUtf8(text.data(), text.size());
}

std::optional<int> optionalIntColumn(sqlite3_stmt* statement, const ColumnTypes& types, int column) {
  if (types[column] == SQLITE_NULL) return std::nullopt;
  return static_cast<int>(sqlite3_column_int64(statement, column));
}

// Only a stored 1 is true; NULL, 0 and other numbers such as 2 are false.
bool flagColumn(sqlite3_stmt* statement, const ColumnTypes& types, int column) {
  return types[column] != SQLITE_NULL && sqlite3_column_int64(statement, column) == 1;
}

std::vector<PurchaseItem> itemsColumn(sqlite3_stmt* statement, const ColumnTypes& types) {
  if (types[kItems] != SQLITE_TEXT) return {};
  return PurchaseItemList::fromJsonUtf8(utf8Column(statement, kItems));
}

std::optional<ExpenseInputSource> inputSourceColumn(sqlite3_stmt* statement, const ColumnTypes& types) {
  if (types[kInputSource] != SQLITE_TEXT) return std::nullopt;
  return inputSourceFromUtf8Name(utf8Column(statement, kInputSource));
}

Row rowForm(const StatementRun& run) {
  Row row;
  row.reserve(run.columnCount());
  for (int i = 0; i < run.columnCount(); ++i) row.append(run.columnName(i), run.value(i));
  return row;
}

// Copies id, store and date only where each has the right kind; a date stored as text, for
// example, leaves the default. The amount is not taken over, so it must not be used from such an
// expense.
Expense unreadableExpense(const Row& row) {
  Expense e;
  e.isUnreadable = true;
  e.categoryId = QStringLiteral("other");
  if (const auto id = row.value(QStringLiteral("id")).integer()) e.id = *id;
  if (const auto store = row.value(QStringLiteral("store")).text()) e.store = *store;
  if (const auto date = row.value(QStringLiteral("date")).integer()) e.date = *date;
  return e;
}

}  // namespace

// Only AppException is caught, the refusal of a row. Other exceptions pass through and end the
// read.
Expense ExpenseStatementReader::checkedRead(const StatementRun& run) {
  const Row row = rowForm(run);
  try {
    return Expense::fromMap(row);
  } catch (const AppException& refused) {
    // One row of the wrong kinds fails no more than itself: the rest of the read goes on.
    logWarning(lcExpenseDataSource(), QStringLiteral("[ExpenseDS] row ") +
                                          row.value(QStringLiteral("id")).toDisplayText() +
                                          QStringLiteral(" cannot be read: ") + refused.message());
    return unreadableExpense(row);
  }
}

// Built on first use and kept for the rest of the program, so the reference may be held. The order
// of the names is what gives the enum its meaning.
const QString& expenseColumns() {
  static const QString columns = QStringLiteral(
      "id, store, amount, categoryId, date, originalText, imagePath, items, memo, is_fixed_expense, "
      "fixed_expense_id, is_installment, installment_months, installment_current, installment_group_id, "
      "is_early_payoff, is_excluded_from_budget, created_at, updated_at, input_source, ai_suggested_category_id");
  return columns;
}

// Parses a time only when its text differs from the one before it in that column. Three rows in a
// run with the same stamp cost one parse. A text that does not parse is remembered too, as an
// empty result.
std::optional<QDateTime> ExpenseStatementReader::time(sqlite3_stmt* statement, int type, int column, LastTime& last) {
  if (type != SQLITE_TEXT) return std::nullopt;
  const QByteArrayView text = utf8Column(statement, column);
  const std::string_view key(text.data(), static_cast<std::size_t>(text.size()));
  // The set flag keeps the initial empty text from passing for a match before anything has been
  // parsed.
  if (!last.set || last.text != key) {
    // Stored as a copy, because the key refers to SQLite's memory, which does not last until the
    // next row.
    last.text.assign(key);
    last.time = parseUtf8TimeText(text);
    last.set = true;
  }
  return last.time;
}

Expense ExpenseStatementReader::read(const StatementRun& run) {
  sqlite3_stmt* statement = run.statement();
  // Checks the number of columns in debug builds only, and not their order; the statement has to
  // select expenseColumns() as it stands.
  Q_ASSERT(run.columnCount() == kColumnCount);
  ColumnTypes types;
  for (int column = 0; column < kColumnCount; ++column) {
    types[column] = sqlite3_column_type(statement, column);
    // The types are settled before any field is filled, so no half-read expense is left behind. A
    // date stored as text has bit 8, its mask is 2, the two share no bit, and the row goes to
    // checkedRead.
    if (!(kDirectTypes[static_cast<std::size_t>(column)] & typeBit(types[column]))) return checkedRead(run);
  }
  Expense e;
  // A NULL id leaves the field at its default instead of becoming 0, which sqlite3_column_int64
  // would return.
  if (types[kId] != SQLITE_NULL) e.id = sqlite3_column_int64(statement, kId);
  e.store = stores_.text(utf8Column(statement, kStore));
  // Reads either allowed type: a stored integer 1500 comes back as 1500.0.
  e.amount = sqlite3_column_double(statement, kAmount);
  // The select has no older "category" column to fall back on.
  e.categoryId = types[kCategoryId] == SQLITE_NULL ? QStringLiteral("other")
                                                   : categories_.text(utf8Column(statement, kCategoryId));
  e.date = sqlite3_column_int64(statement, kDate);
  e.originalText = optionalTextColumn(statement, types, kOriginalText);
  e.imagePath = optionalTextColumn(statement, types, kImagePath);
  e.items = itemsColumn(statement, types);
  e.memo = optionalTextColumn(statement, types, kMemo);
  e.isFixedExpense = flagColumn(statement, types, kIsFixedExpense);
  e.fixedExpenseId = optionalTextColumn(statement, types, kFixedExpenseId);
  e.isInstallment = flagColumn(statement, types, kIsInstallment);
  e.installmentMonths = optionalIntColumn(statement, types, kInstallmentMonths);
  e.installmentCurrent = optionalIntColumn(statement, types, kInstallmentCurrent);
  e.installmentGroupId = optionalTextColumn(statement, types, kInstallmentGroupId);
  e.isEarlyPayoff = flagColumn(statement, types, kIsEarlyPayoff);
  e.isExcludedFromBudget = flagColumn(statement, types, kIsExcludedFromBudget);
  // Each time column has its own memory, so a row whose two stamps differ does not push out the
  // one the next row may share.
  e.createdAt = time(statement, types[kCreatedAt], kCreatedAt, created_);
  e.updatedAt = time(statement, types[kUpdatedAt], kUpdatedAt, updated_);
  e.inputSource = inputSourceColumn(statement, types);
  e.aiSuggestedCategoryId = optionalTextColumn(statement, types, kAiSuggestedCategoryId);
  return e;
}

}  // namespace brumelo
