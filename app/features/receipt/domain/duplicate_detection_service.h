#pragma once
// Whether a new expense looks like one already recorded: a live expense on the same local day with
// exactly the same amount and a similar store name. Reads the ledger and writes nothing; a
// database error reaches the caller.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/providers/provider.h"

namespace brumelo {

class ExpenseDatabase;

struct DuplicateCheckResult {
  bool isDuplicate = false;
  std::optional<QString> reason;  // only for a duplicate

  static DuplicateCheckResult duplicate(QString reason) { return {true, std::move(reason)}; }
  static DuplicateCheckResult noDuplicate() { return {}; }
  bool operator==(const DuplicateCheckResult&) const = default;
};

class DuplicateDetectionService {
 public:
  static constexpr double kThreshold = 0.8;

  // `currencyUnit` follows the amount in the reason text ("5,600원").
  DuplicateDetectionService(std::shared_ptr<ExpenseDatabase> database, QString currencyUnit);

  // The newest expense of the day that scores kThreshold or more ends the search, even when an
  // older one would score higher.
  DuplicateCheckResult checkDuplicate(qint64 dateMillis, const QString& store, double amount) const;

  // 0 unless the amounts are exactly equal; then 0.7 plus 0.3 times the store similarity.
  static double score(double existingAmount, const QString& existingStore, double amount, const QString& store);
  // Trimmed, lower-cased texts: 0.5 when either is empty, 1 when equal, else one minus the
  // Levenshtein distance over the longer length, both in UTF-16 code units.
  static double storeSimilarity(const QString& a, const QString& b);

 private:
  std::shared_ptr<ExpenseDatabase> database_;
  QString currencyUnit_;
};

// The check the entry screen runs before it saves a new expense: a new service over the ledger
// with the word "원" for each check, whatever currency is selected.
using DuplicateCheck = std::function<DuplicateCheckResult(qint64 dateMillis, const QString& store, double amount)>;
extern const Provider<DuplicateCheck> duplicateCheckProvider;

}  // namespace brumelo
