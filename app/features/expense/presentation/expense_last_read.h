#pragma once
// The rows of a list's last read of a period, and whether they still hold for a search: not when
// the period's range changed, the data version grew since the read, or the rows were dropped (a
// failed read, or an answer from the entry screen that something changed).
#include <algorithm>
#include <memory>
#include <vector>

#include "core/calendar.h"
#include "features/expense/presentation/expense_table_rows.h"

namespace brumelo {

class ExpenseLastRead {
 public:
  bool holds(const calendar::ClosedRange& range) const { return rows_ && range == range_ && knownVersion_ <= version_; }
  // The newest data version heard; a read records the one known as it starts.
  int knownVersion() const { return knownVersion_; }
  void heardVersion(int version) { knownVersion_ = std::max(knownVersion_, version); }

  void store(std::vector<Expense> expenses, const calendar::ClosedRange& range, int version) {
    rows_ = std::make_shared<const ExpenseTableRows>(std::move(expenses));
    range_ = range;
    version_ = version;
  }
  void drop() { rows_.reset(); }

  const std::shared_ptr<const ExpenseTableRows>& rows() const { return rows_; }

 private:
  std::shared_ptr<const ExpenseTableRows> rows_;
  calendar::ClosedRange range_;
  int version_ = 0;
  int knownVersion_ = 0;
};

}  // namespace brumelo
