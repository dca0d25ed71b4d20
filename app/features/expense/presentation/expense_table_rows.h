#pragma once
// The expenses read for one period, with the keys that the text filter compares worked out once
// per read, and the results of a query over them: indices into the rows, in display order. The
// text filter, the category filter and the sort run over these rows without reading again.
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

#include "data/shown_categories.h"
#include "features/expense/presentation/expense_filter_options.h"
#include "models/expense.h"

namespace brumelo {

struct ExpenseTableQuery {
  QString text;               // matched literally against the store and the memo, ignoring case
  QStringList categoryIds{};  // empty: every category
  SortOption sort = SortOption::date;
  bool ascending = false;
  // The category each row is filtered under: one that is gone is 기타's.
  ShownCategories shown{};
};

class ExpenseTableRows {
 public:
  explicit ExpenseTableRows(std::vector<Expense> expenses);

  const std::vector<Expense>& expenses() const { return expenses_; }
  int size() const { return static_cast<int>(expenses_.size()); }

  // The indices of the rows that `query` keeps, in its order. Rows that compare equal keep the
  // order in which they were read (newest first).
  std::vector<int> select(const ExpenseTableQuery& query) const;

  // Each row's local calendar day, worked out on the first call and kept: a list that groups by
  // day then compares dates on every keystroke instead of asking the time zone.
  const std::vector<QDate>& localDays() const;

 private:
  std::vector<Expense> expenses_;
  std::vector<QString> storeKeys_;  // lower case
  std::vector<QString> memoKeys_;   // lower case; empty without a memo
  // Each row's place among the stores in code-unit order (equal stores share it), so a sort by
  // store compares integers instead of texts.
  std::vector<int> storeRanks_;
  mutable std::once_flag localDaysOnce_;
  mutable std::vector<QDate> localDays_;
};

// The rows a search shows: shared with the table model and compared by identity, so a state
// change never copies the expenses.
class ExpenseTableResults {
 public:
  ExpenseTableResults() = default;
  ExpenseTableResults(std::shared_ptr<const ExpenseTableRows> rows, std::vector<int> order);

  int size() const { return order_ ? static_cast<int>(order_->size()) : 0; }
  bool isEmpty() const { return size() == 0; }
  const Expense& at(int index) const { return rows_->expenses()[static_cast<std::size_t>((*order_)[index])]; }
  // The local calendar day of the result at `index`.
  QDate localDay(int index) const { return rows_->localDays()[static_cast<std::size_t>((*order_)[index])]; }
  // The results in display order.
  std::vector<Expense> toList() const;

  bool operator==(const ExpenseTableResults& other) const { return rows_ == other.rows_ && order_ == other.order_; }

 private:
  std::shared_ptr<const ExpenseTableRows> rows_;
  std::shared_ptr<const std::vector<int>> order_;
};

}  // namespace brumelo
