#pragma once
// The right part of the expense table: title with the result count and total, the select-mode,
// bulk delete and export buttons, the column header and the rows (or a progress indicator while
// searching, the empty state, or the failure of the read with a retry). It keeps no state of its own.
#include <QFrame>
#include <functional>
#include <memory>

#include "core/currency/currency_formatter.h"
#include "features/expense/presentation/expense_table_state.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace brumelo {

class CategoryService;
class ExpenseTableModel;
class ExpenseTableView;
class EmptyState;
class ErrorView;

struct ExpenseResultActions {
  std::function<void()> exportToExcel;
  std::function<void(qint64)> openExpense;
  std::function<void(qint64)> deleteExpense;
  std::function<void()> toggleSelectMode;
  std::function<void(qint64)> toggleSelection;
  std::function<void()> selectAll;
  std::function<void()> deleteSelected;
  std::function<void()> retry;  // searches again after a failed read
};

class ExpenseResultPanel : public QFrame {
  Q_OBJECT

 public:
  ExpenseResultPanel(std::shared_ptr<const CategoryService> categories, CurrencyFormatter formatter,
                     ExpenseResultActions actions, QWidget* parent = nullptr);

  void setState(const ExpenseTableState& state);
  void setFormatter(const CurrencyFormatter& formatter);

  QLabel* countLabel() const { return count_; }
  QLabel* totalLabel() const { return total_; }
  QPushButton* selectButton() const { return select_; }
  QPushButton* exportButton() const { return export_; }
  QWidget* exportSpinner() const { return exportSpinner_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* deleteSelectedButton() const { return deleteSelected_; }
  ExpenseTableView* tableView() const { return view_; }
  ExpenseTableModel* model() const { return model_; }
  EmptyState* emptyState() const { return empty_; }
  ErrorView* errorView() const { return error_; }
  QProgressBar* loadingIndicator() const { return loading_; }

  // The total that the title shows: the amounts that count toward the budget, added as real
  // numbers and cut toward zero.
  static qint64 countedTotal(const ExpenseTableResults& results);

 private:
  void updateTotals();

  ExpenseResultActions actions_;
  ExpenseTableState shown_;
  ExpenseTableModel* model_;
  ExpenseTableView* view_;
  QLabel* count_;
  QLabel* total_;
  QPushButton* select_;
  QPushButton* export_;
  QWidget* exportSpinner_;
  QPushButton* cancel_;
  QPushButton* deleteSelected_;
  QStackedWidget* body_;
  EmptyState* empty_;
  ErrorView* error_;
  QProgressBar* loading_;
};

}  // namespace brumelo
