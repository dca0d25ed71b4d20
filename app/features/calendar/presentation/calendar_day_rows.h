#pragma once
// The expenses of the calendar's selected day as list rows, painted by the delegate (no widget
// per row): the category's icon on a tinted square, the store over the category name and the
// time, and the amount at the right, greyed when the expense is excluded from the budget.
#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <memory>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "models/expense.h"

namespace brumelo {

class CategoryService;

class CalendarDayRowsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // A row's expense id: the row a view keeps current when the day is read again.
  static constexpr int kIdRole = Qt::UserRole + 1;

  using QAbstractListModel::QAbstractListModel;

  void setExpenses(std::vector<Expense> expenses);
  const Expense& expense(int row) const { return expenses_[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Expense> expenses_;
};

class CalendarDayRowsDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 60;

  CalendarDayRowsDelegate(const CalendarDayRowsModel* model, std::shared_ptr<const CategoryService> categories,
                          QObject* parent = nullptr);

  void setFormatter(const CurrencyFormatter& formatter) { formatter_ = formatter; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const CalendarDayRowsModel* model_;
  std::shared_ptr<const CategoryService> categories_;
  CurrencyFormatter formatter_{KrwConfig()};
};

}  // namespace brumelo
