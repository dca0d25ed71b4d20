#pragma once
// The left column of the expense table: search field, period chips (with the custom range line),
// sort choices, category checklist and reset. It keeps no state: setState draws the table's
// filters, and the user's actions go to the callbacks.
#include <QFrame>
#include <QMap>
#include <functional>

#include "features/expense/presentation/expense_table_state.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brumelo {

struct ExpenseFilterActions {
  std::function<void(const QString&)> searchTextChanged;
  std::function<void(const QString&)> toggleCategory;
  std::function<void()> clearCategories;
  std::function<void(PeriodFilter)> choosePeriod;  // every period but custom
  std::function<void()> pickCustomRange;
  std::function<void(SortOption)> chooseSort;
  std::function<void()> reset;
};

class ExpenseFilterPanel : public QFrame {
  Q_OBJECT

 public:
  ExpenseFilterPanel(ExpenseFilterActions actions, QWidget* parent = nullptr);

  void setState(const ExpenseTableState& state);

  QLineEdit* searchField() const { return search_; }
  QAction* clearSearchAction() const { return clearSearch_; }
  QPushButton* chip(PeriodFilter period) const { return chips_.value(period); }
  QAbstractButton* sortRow(SortOption option) const { return sortRows_.value(option); }
  QLabel* customRangeLabel() const { return customRange_; }
  QPushButton* clearCategoriesButton() const { return clearCategories_; }
  QPushButton* resetButton() const { return reset_; }
  QList<QCheckBox*> categoryBoxes() const { return categoryBoxes_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPeriodChips();
  void rebuildCategories(const std::vector<Category>& categories);

  ExpenseFilterActions actions_;
  ExpenseTableState shown_;
  QLineEdit* search_ = nullptr;
  QAction* clearSearch_ = nullptr;
  QMap<PeriodFilter, QPushButton*> chips_;
  QMap<SortOption, QAbstractButton*> sortRows_;
  QLabel* customRange_ = nullptr;
  QPushButton* clearCategories_ = nullptr;
  QPushButton* reset_ = nullptr;
  QVBoxLayout* categoryList_ = nullptr;
  QList<QCheckBox*> categoryBoxes_;
  std::vector<Category> shownCategories_;
};

}  // namespace brumelo
