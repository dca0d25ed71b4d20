#include "features/receipt/domain/category_correction_service.h"

#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "data/expense_database.h"
#include "models/expense.h"

namespace brumelo {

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
  // The database's own normalisation (ASCII lower case, spaces only) decides which rows match;
  // the store itself is a bound value.
  const std::vector<Row> rows = database_->database().query(
      QStringLiteral("SELECT * FROM expenses WHERE REPLACE(LOWER(TRIM(store)), ' ', '') = ? "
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
