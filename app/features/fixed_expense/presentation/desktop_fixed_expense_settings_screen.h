#pragma once
// The fixed-expense settings screen: the monthly total of the active fixed expenses above the
// list grouped by payment day ("매월 N일"), with a switch per row, deletion after a confirmation,
// an add button, and the entry screen for a click on a row. Leaving it after something changed
// makes the dashboard and the expense list read their data again; leaving after only looking
// does not.
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "core/result.h"
#include "features/fixed_expense/presentation/fixed_expense_delete_dialog.h"
#include "features/fixed_expense/presentation/fixed_expense_navigation.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_intent.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_ui_state.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace brumelo {

class FixedExpenseListTile;
class FixedExpenseSettingsViewModel;
class SwipeableDeleteItem;

// Payment day → the fixed expenses paid on it, days ascending, in the list's order within a day.
std::map<int, std::vector<FixedExpense>> groupFixedExpensesByPaymentDay(const std::vector<FixedExpense>& fixedExpenses);

class DesktopFixedExpenseSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  // The screen keeps `viewModel` for as long as it lives; `navigation` pops the page, pushes the
  // entry screen and tells of a change when the page is left.
  DesktopFixedExpenseSettingsScreen(std::shared_ptr<FixedExpenseSettingsViewModel> viewModel,
                                    CurrencyFormatter formatter, FixedExpenseNavigation navigation,
                                    FixedExpenseDeleteConfirmation confirmDelete = FixedExpenseDeleteDialog::show,
                                    QWidget* parent = nullptr);
  ~DesktopFixedExpenseSettingsScreen() override;

  FixedExpenseSettingsViewModel& viewModel() const { return *viewModel_; }

  bool hasChanges() const { return changed_; }
  // Refreshes what depends on fixed expenses when something changed, then closes.
  void refreshAndPop();
  QCoro::Task<> navigateToAdd();
  QCoro::Task<> navigateToEdit(QString id);
  QCoro::Task<> askToDelete(QString id, QString name);

  QStackedWidget* body() const { return body_; }
  QLabel* totalLabel() const { return total_; }
  QPushButton* addButton() const { return add_; }
  QLabel* errorMessage() const { return errorMessage_; }
  std::vector<QLabel*> dayBands() const;
  std::vector<FixedExpenseListTile*> tiles() const;
  std::vector<SwipeableDeleteItem*> swipeItems() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render(const FixedExpenseSettingsUiState& state);
  void hideAddButton();
  void renderLoaded(const fixed_expense_settings::Loaded& loaded);
  QWidget* buildList(const fixed_expense_settings::Loaded& loaded);
  QWidget* buildEmptyState();
  QWidget* buildErrorState();
  void showSuccessMessage(const QString& message);
  void placeAddButton();
  void send(const FixedExpenseSettingsIntent& intent);
  // Deletes through the view model and shows a failure in red.
  void deleteFixedExpense(const QString& id);
  // Pauses or resumes through the view model; on a failure the switch shows what is stored and
  // the message bar says why.
  void toggleFixedExpense(const QString& id);
  void showFailure(const Failure& failure, const QString& lead = {});
  void markAsChanged() { changed_ = true; }

  std::shared_ptr<FixedExpenseSettingsViewModel> viewModel_;
  CurrencyFormatter formatter_;
  FixedExpenseNavigation navigation_;
  FixedExpenseDeleteConfirmation confirmDelete_;
  int listener_ = 0;
  bool changed_ = false;
  bool closed_ = false;

  QStackedWidget* body_;
  QLabel* errorMessage_ = nullptr;
  QLabel* total_ = nullptr;
  QStackedWidget* content_ = nullptr;
  QScrollArea* listArea_ = nullptr;
  QPushButton* add_;
};

}  // namespace brumelo
