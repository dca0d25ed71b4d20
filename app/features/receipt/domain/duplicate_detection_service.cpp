/*
 * Looks for an active expense of the same local day and exact amount whose store name is close
 * enough to the one given. checkDuplicate filters by day, scores each candidate and answers with
 * the first that reaches the threshold, so the order in which the database returns expenses
 * decides which one is named. The score rests on edit distance between trimmed, lower-cased names.
 * The ledger is read and not changed.
 */
#include "features/receipt/domain/duplicate_detection_service.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/data_providers.h"
#include "data/expense_database.h"
#include "models/expense.h"
#include "core/saturating_add.h"

namespace brumelo {
namespace {

// Counts the single-character insertions, deletions and replacements that turn a into b, keeping
// just two rows of the table. Before each pass, previous[j] is the distance from the first i - 1
// characters of a to the first j of b. Characters are UTF-16 units, so one outside the basic plane
// counts as two.
int levenshteinDistance(const QString& a, const QString& b) {
  std::vector<int> previous(static_cast<size_t>(b.size()) + 1);
  std::vector<int> current(previous.size());
  // Building j characters from nothing takes j insertions; this is also the answer when a is
  // empty.
  for (size_t j = 0; j < previous.size(); ++j) previous[j] = static_cast<int>(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    current[0] = static_cast<int>(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      const auto jj = static_cast<size_t>(j);
      // The three candidates are dropping a character of a, inserting one of b, and replacing or
      // matching the pair.
      current[jj] = std::min({previous[jj] + 1, current[jj - 1] + 1, previous[jj - 1] + cost});
    }
    std::swap(previous, current);
  }
  // The swap has put the finished row into previous; current holds an outdated one.
  return previous.back();
}

// A comma before every group of three digits from the right, whatever the locale.
QString commaGrouped(qint64 value) {
  // The magnitude through unsigned arithmetic, so that the most negative amount has one too.
  const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
  const QString digits = formatGroupedDigits(magnitude, QLocale(QLocale::English));
  return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString duplicateReason(const Expense& existing, double score, const QString& currencyUnit) {
  const QDate day = QDateTime::fromMSecsSinceEpoch(existing.date).date();
  // The percentage is cut off, not rounded: a score of 0.925 shows as 92%.
  return existing.store + QStringLiteral(" / ") + commaGrouped(roundedAmount(existing.amount)) + currencyUnit +
         QStringLiteral(" / ") + QString::number(day.month()) + QLatin1Char('/') + QString::number(day.day()) +
         QStringLiteral(" (유사도: ") + QString::number(static_cast<qint64>(score * 100)) + QStringLiteral("%)");
}

}  // namespace

const Provider<DuplicateCheck> duplicateCheckProvider{
    "duplicateCheckProvider", [](Ref& ref) -> DuplicateCheck {
      std::shared_ptr<ExpenseDatabase> database = ref.watch(expenseDatabaseProvider);
      // Captures the shared pointer by value, so the returned function keeps the database alive
      // for as long as it is held itself.
      return [database](qint64 dateMillis, const QString& store, double amount) {
        return DuplicateDetectionService(database, QStringLiteral("원")).checkDuplicate(dateMillis, store, amount);
      };
    }};

DuplicateDetectionService::DuplicateDetectionService(std::shared_ptr<ExpenseDatabase> database, QString currencyUnit)
    : database_(std::move(database)), currencyUnit_(std::move(currencyUnit)) {}

double DuplicateDetectionService::storeSimilarity(const QString& a, const QString& b) {
  const QString left = a.trimmed().toLower();
  const QString right = b.trimmed().toLower();
  // A blank name counts as neither match nor mismatch. With equal amounts it gives 0.7 + 0.5 *
  // 0.3, about 0.85. Leaving here also keeps two blank names from counting as identical.
  if (left.isEmpty() || right.isEmpty()) return 0.5;
  if (left == right) return 1.0;
  const auto longer = static_cast<double>(std::max(left.size(), right.size()));
  // The distance cannot exceed the longer length, so the result stays between 0 and 1. "mart" and
  // "mars" differ in one of four characters: 0.75, which makes a score of about 0.925 when the
  // amounts agree.
  return 1.0 - levenshteinDistance(left, right) / longer;
}

double DuplicateDetectionService::score(double existingAmount, const QString& existingStore, double amount,
                                        const QString& store) {
  // Exact comparison without tolerance: 10000 against 10001 scores 0 even for identical stores.
  // Equal amounts start at 0.7, and the name decides the rest.
  if (existingAmount != amount) return 0.0;
  // This order of operations decides the boundary: a similarity of one third scores just below 0.8.
  return 1.0 * 0.7 + storeSimilarity(existingStore, store) * 0.3;
}

DuplicateCheckResult DuplicateDetectionService::checkDuplicate(qint64 dateMillis, const QString& store,
                                                               double amount) const {
  const QDate day = QDateTime::fromMSecsSinceEpoch(dateMillis).date();
  logLine(lcDuplicateDetection(), QStringLiteral("[DuplicateDetection] Checking: store=") + store +
                                      QStringLiteral(", amount=") + QString::number(amount, 'g', 17) +
                                      QStringLiteral(", date=") + day.toString(Qt::ISODate));
  std::vector<Expense> sameDay;
  for (Expense& expense : database_->getActiveExpenses()) {
    // Compares calendar days in local time, not a span of hours: 23:50 and 00:10 the next day are
    // not candidates for each other.
    if (QDateTime::fromMSecsSinceEpoch(expense.date).date() == day) sameDay.push_back(std::move(expense));
  }
  logLine(lcDuplicateDetection(),
          QStringLiteral("[DuplicateDetection] Same-day expenses: ") + QString::number(sameDay.size()));
  for (const Expense& existing : sameDay) {
    const double s = score(existing.amount, existing.store, amount, store);
    logLine(lcDuplicateDetection(), QStringLiteral("[DuplicateDetection] Similarity score: ") +
                                        QString::number(s, 'g', 17) + QStringLiteral(" (threshold: ") +
                                        QString::number(kThreshold) + QLatin1Char(')'));
    if (s >= kThreshold) {
      logLine(lcDuplicateDetection(), QStringLiteral("[DuplicateDetection] DUPLICATE FOUND!"));
      // Stops at the first hit, so a later expense with a higher score is not considered.
      return DuplicateCheckResult::duplicate(duplicateReason(existing, s, currencyUnit_));
    }
  }
  return DuplicateCheckResult::noDuplicate();
}

}  // namespace brumelo
