#pragma once
// The expense search screen: the app bar, the search field, the filter bar (sort, period and
// category chips and the reset button), the summary of what counts toward the budget, and the
// results: grouped under one heading per day when ordered by date, a flat list otherwise. A result
// opens on the entry screen; when that answers true the search reads again. The chips open their
// sheets; after every change and every close the search field gives up the focus.
#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "features/expense/presentation/expense_search_view_model.h"
#include "widgets/date_range_picker_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace brumelo {

class BottomSheet;
class CategoryService;
class EmptyState;
class ErrorView;
class ExpenseSearchDelegate;
class ExpenseSearchListModel;

// Where the search goes: the composition fills it from the router; a test records the pages.
struct ExpenseSearchNavigation {
  std::function<void()> pop;
  // Opens a page on top; the task answers what the page closed with.
  std::function<QCoro::Task<QVariant>(const QString& location)> push;
};

class ExpenseSearchScreen : public QWidget {
  Q_OBJECT

 public:
  using PickRange = std::function<QCoro::Task<DateRangeAnswer>(QWidget* parent, DateRangeRequest request)>;

  ExpenseSearchScreen(std::shared_ptr<ExpenseSearchViewModel> viewModel,
                      std::shared_ptr<const CategoryService> categories, ExpenseSearchNavigation navigation,
                      std::optional<QString> category, bool autoFocus, QWidget* parent = nullptr);
  ~ExpenseSearchScreen() override;

  // The picker; tests answer it directly.
  void setPickRange(PickRange pickRange) { pickRange_ = std::move(pickRange); }

  ExpenseSearchViewModel& viewModel() const { return *viewModel_; }
  QLineEdit* searchField() const { return search_; }
  QPushButton* sortChip() const { return sortChip_; }
  QPushButton* periodChip() const { return periodChip_; }
  QPushButton* categoryChip() const { return categoryChip_; }
  QPushButton* resetButton() const { return reset_; }
  QWidget* summaryBar() const { return summary_; }
  QLabel* summaryCount() const { return summaryCount_; }
  QLabel* summaryTotal() const { return summaryTotal_; }
  QListView* resultList() const { return list_; }
  ExpenseSearchListModel* resultModel() const { return model_; }
  EmptyState* emptyState() const { return searched_ ? noResults_ : notSearched_; }
  QStackedWidget* pages() const { return pages_; }

  BottomSheet* showCategorySheet();
  BottomSheet* showPeriodSheet();
  BottomSheet* showSortSheet();
  QCoro::Task<> pickCustomRange();
  QCoro::Task<> openExpense(qint64 id);

 protected:
  // The result list taking the focus puts its current row on a result, never on a day heading,
  // so the row it acts on shows the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showState();
  // The open category sheet shows the categories and ticks of the state: a category deleted
  // meanwhile (a pull) leaves it.
  void followCategorySheet();
  BottomSheet* openSheet(const QString& title, QPushButton* chip);
  // The search field gives up the focus (to the chip that opened a sheet).
  void leaveSearchField(QPushButton* chip);

  std::shared_ptr<ExpenseSearchViewModel> viewModel_;
  std::shared_ptr<const CategoryService> categories_;
  ExpenseSearchNavigation navigation_;
  PickRange pickRange_;
  int listener_ = 0;
  bool searched_ = false;
  QLineEdit* search_ = nullptr;
  QPushButton* sortChip_ = nullptr;
  QPushButton* periodChip_ = nullptr;
  QPushButton* categoryChip_ = nullptr;
  QPushButton* reset_ = nullptr;
  QWidget* summary_ = nullptr;
  QLabel* summaryCount_ = nullptr;
  QLabel* summaryTotal_ = nullptr;
  ErrorView* error_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QWidget* busy_ = nullptr;
  EmptyState* notSearched_ = nullptr;
  EmptyState* noResults_ = nullptr;
  QListView* list_ = nullptr;
  ExpenseSearchListModel* model_ = nullptr;
  ExpenseSearchDelegate* delegate_ = nullptr;
  QPointer<BottomSheet> categorySheet_;
  std::vector<std::pair<QString, QPointer<QCheckBox>>> categoryBoxes_;
};

// "총 3건", "合計3件", "Total 3 items".
QString expenseSearchCountText(int count, const QWidget* context);
// The category chip: "2개", "2件", "2"; "카테고리" with none.
QString expenseSearchCategoryChipText(int selected, const QWidget* context);

}  // namespace brumelo
