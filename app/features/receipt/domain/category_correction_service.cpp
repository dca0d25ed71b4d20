#include "features/receipt/domain/category_correction_service.h"

#include <QRegularExpression>
#include <sqlite3.h>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "data/database.h"
#include "data/expense_database.h"
#include "models/expense.h"

namespace brumelo {

namespace {

constexpr const char* kStoreKeyFunction = "brumelo_store_key";

// The SQL side of normalizeStore, so a stored name and the asked one fold the same way.
void storeKey(sqlite3_context* context, int, sqlite3_value** values) {
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(values[0]));
  const int bytes = sqlite3_value_bytes16(values[0]);
  const QString key = CategoryCorrectionService::normalizeStore(QString::fromUtf16(text, bytes / 2));
  sqlite3_result_text16(context, key.utf16(), static_cast<int>(key.size() * 2), SQLITE_TRANSIENT);
}

// Registers the function once per connection (registering again would expire its statements).
void ensureStoreKeyFunction(Database& database) {
  if (database.queryFirst(QStringLiteral("SELECT 1 AS known FROM pragma_function_list WHERE name = ?"),
                          {QString::fromLatin1(kStoreKeyFunction)})) {
    return;
  }
  const int code = sqlite3_create_function_v2(database.handle(), kStoreKeyFunction, 1,
                                              SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, storeKey, nullptr,
                                              nullptr, nullptr);
  if (code != SQLITE_OK) throw DatabaseException(QStringLiteral("Registering the store key failed"), code);
}

}  // namespace

CategoryCorrectionService::CategoryCorrectionService(std::shared_ptr<ExpenseDatabase> database)
    : database_(std::move(database)) {}

QString CategoryCorrectionService::normalizeStore(const QString& store) {
  const QString trimmed = store.trimmed();
  if (trimmed.isEmpty()) return {};
  // Every Unicode white space (the ideographic space, no-break space, ...), not only ASCII.
  static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  return QString(trimmed).remove(whiteSpace).toLower();
}

double CategoryCorrectionService::voteWeight(const Expense& expense) {
  if (expense.inputSource == ExpenseInputSource::manual) return 1.0;
  if (expense.inputSource == ExpenseInputSource::scan && expense.aiSuggestedCategoryId &&
      *expense.aiSuggestedCategoryId != expense.categoryId) {
    return 1.5;  // the user changed what the analysis suggested
  }
  return 0.5;
}

QString CategoryCorrectionService::votedCategory(const QString& normalizedStore) const {
  // Stored names fold as the asked one does (every Unicode white space, every letter's case); the
  // store itself is a bound value.
  Database& database = database_->database();
  ensureStoreKeyFunction(database);
  const std::vector<Row> rows =
      database.query(QStringLiteral("SELECT * FROM expenses WHERE brumelo_store_key(store) = ? "
                                    "AND input_source IS NOT NULL ORDER BY date DESC LIMIT ?"),
                     {normalizedStore, kHistoryLimit});
  // Totals in the order each category first appears, newest row first.
  std::vector<std::pair<QString, double>> totals;
  for (const Row& row : rows) {
    const Expense expense = Expense::fromMap(row);
    auto it = std::find_if(totals.begin(), totals.end(), [&](const auto& t) { return t.first == expense.categoryId; });
    if (it == totals.end()) {
      totals.emplace_back(expense.categoryId, voteWeight(expense));
    } else {
      it->second += voteWeight(expense);
    }
  }
  // A later category in that order wins a tie: the one first seen in the oldest tied rows.
  const std::pair<QString, double>* best = nullptr;
  for (const auto& total : totals) {
    if (!best || !(best->second > total.second)) best = &total;
  }
  return best ? best->first : QString();
}

QString CategoryCorrectionService::correctCategory(const QString& categoryId, const QString& store) const {
  const QString normalized = normalizeStore(store);
  if (normalized.isEmpty()) return categoryId;
  try {
    const QString winner = votedCategory(normalized);
    if (winner.isEmpty() || winner == categoryId) return categoryId;
    // History may name a category that has been deleted since; an expense must not point there.
    if (!database_->getCategoryById(winner)) return categoryId;
    return winner;
  } catch (const std::exception&) {
    return categoryId;
  }
}

}  // namespace brumelo
