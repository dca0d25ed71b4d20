#pragma once
// The expense table tab: the filter panel (280 wide), a 20-pixel gap and the result panel, inside
// a 24-pixel margin. It is created once with the scaffold and keeps its filters, results and
// selection while other tabs are shown; it searches again whenever the data version grows. Its
// first search waits until it is first shown: the window opens on another tab.
#include <QCoroTask>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/expense/presentation/expense_table_view_model.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_range_picker_dialog.h"

namespace brumelo {

struct ExpenseExportSheet;
class ExpenseFilterPanel;
class ExpenseResultPanel;

// Where the table goes: the composition fills it from the router; a test records the pages.
struct ExpenseTableNavigation {
  // Opens a page on top; the task answers what the page closed with.
  std::function<QCoro::Task<QVariant>(const QString& location)> push;
};

class DesktopExpenseWrapper : public QWidget {
  Q_OBJECT

 public:
  using PickRange = std::function<QCoro::Task<DateRangeAnswer>(QWidget* parent, DateRangeRequest request)>;
  using Confirm = std::function<QCoro::Task<std::optional<bool>>(QWidget* parent, ConfirmRequest request)>;
  using Encode = std::function<std::optional<QByteArray>(const ExpenseExportSheet& sheet)>;

  DesktopExpenseWrapper(std::shared_ptr<ExpenseTableViewModel> viewModel, ExpenseTableServices services,
                        ExpenseTableNavigation navigation, QWidget* parent = nullptr);
  ~DesktopExpenseWrapper() override;

  // The dialogs; tests answer them directly.
  void setPickRange(PickRange pickRange) { pickRange_ = std::move(pickRange); }
  void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
  void setEncode(Encode encode) { encode_ = std::move(encode); }

  ExpenseTableViewModel& viewModel() const { return *viewModel_; }
  ExpenseFilterPanel* filterPanel() const { return filters_; }
  ExpenseResultPanel* resultPanel() const { return results_; }

  // The request the custom chip opens the picker with.
  DateRangeRequest customRangeRequest() const;

  QCoro::Task<> openExpense(qint64 id);
  QCoro::Task<> confirmDeleteExpense(qint64 id);
  QCoro::Task<> deleteSelectedExpenses();
  QCoro::Task<> pickCustomRange();
  // Writes the shown rows, in the shown order, to an xlsx file the user picks.
  QCoro::Task<> exportToExcel();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showState();

  std::shared_ptr<ExpenseTableViewModel> viewModel_;
  ExpenseTableServices services_;
  ExpenseTableNavigation navigation_;
  int listener_ = 0;
  bool started_ = false;
  PickRange pickRange_;
  Confirm confirm_;
  Encode encode_;
  ExpenseFilterPanel* filters_ = nullptr;
  ExpenseResultPanel* results_ = nullptr;
};

// "2건 삭제, 1건 실패".
QString bulkDeleteFailureText(int deleted, int failed);

}  // namespace brumelo
