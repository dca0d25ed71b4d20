#pragma once
// Replaces the category that the receipt analysis suggested by the one the user's own history
// gives for the same store: the five newest expenses at a store of the same normalised name vote,
// and an entry where the user overrode an earlier suggestion weighs most. Reads the ledger and
// writes nothing.
#include <QString>
#include <memory>

namespace brumelo {

class ExpenseDatabase;
struct Expense;

class CategoryCorrectionService {
 public:
  static constexpr int kHistoryLimit = 5;

  explicit CategoryCorrectionService(std::shared_ptr<ExpenseDatabase> database);

  // The category of the store's history, or `categoryId` when the store is blank, nothing matches,
  // the winner no longer exists or anything fails.
  QString correctCategory(const QString& categoryId, const QString& store) const;

  // Trimmed; then, unless empty, every run of white space removed and lower-cased.
  static QString normalizeStore(const QString& store);
  static double voteWeight(const Expense& expense);

 private:
  QString votedCategory(const QString& normalizedStore) const;

  std::shared_ptr<ExpenseDatabase> database_;
};

}  // namespace brumelo
