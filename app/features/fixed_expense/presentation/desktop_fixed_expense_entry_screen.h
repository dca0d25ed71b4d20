#pragma once
// The screen that adds a fixed expense or, given an id, edits or deletes one. It closes through
// the navigation's `close` with true after a save, an update or a deletion (each told first as a
// change of fixed expenses), and otherwise (the close button, Esc) with whether any field was
// edited.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "features/fixed_expense/presentation/fixed_expense_delete_dialog.h"
#include "features/fixed_expense/presentation/fixed_expense_navigation.h"
#include "features/fixed_expense/presentation/fixed_expense_entry_ui_state.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace brumelo {

class DayPickerField;
class FixedExpenseEntryViewModel;

class DesktopFixedExpenseEntryScreen : public QWidget {
  Q_OBJECT

 public:
  // The screen keeps `viewModel`, a form of its own, for as long as it lives.
  DesktopFixedExpenseEntryScreen(std::shared_ptr<FixedExpenseEntryViewModel> viewModel,
                                 std::optional<QString> fixedExpenseId, FixedExpenseNavigation navigation,
                                 FixedExpenseDeleteConfirmation confirmDelete = FixedExpenseDeleteDialog::show,
                                 QWidget* parent = nullptr);
  ~DesktopFixedExpenseEntryScreen() override;

  bool isEditMode() const { return fixedExpenseId_.has_value(); }
  bool hasChanges() const { return changed_; }

  // Closes with the changed flag, as the close button does.
  void closeScreen();
  // Asks, then deletes through the settings list; answers when done.
  QCoro::Task<> deleteWithConfirmation();

  QLabel* titleLabel() const { return title_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* saveButton() const { return save_; }
  DayPickerField* dayField() const { return day_; }
  QComboBox* categoryBox() const { return category_; }
  QLineEdit* amountEdit() const { return amount_; }
  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* memoEdit() const { return memo_; }
  QCheckBox* exclusionBox() const { return excluded_; }
  QLabel* errorLabel() const { return errorText_; }
  QStackedWidget* body() const { return body_; }
  // The form of this screen alone.
  FixedExpenseEntryViewModel& viewModel() const { return *viewModel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildForm();
  QWidget* buildErrorView();
  void render(const FixedExpenseEntryUiState& state);
  void renderReady(const fixed_expense_entry::Ready& form);
  void fillFields(const fixed_expense_entry::Ready& form);
  void fillCategories(const fixed_expense_entry::Ready& form);
  void onSaved();
  void save();
  QString saveText() const;
  void retry();
  void markChanged() { changed_ = true; }
  // Closes the page with `result` as its answer.
  void answer(bool result);

  std::shared_ptr<FixedExpenseEntryViewModel> viewModel_;
  std::optional<QString> fixedExpenseId_;
  FixedExpenseNavigation navigation_;
  FixedExpenseDeleteConfirmation confirmDelete_;
  int listener_ = 0;
  bool filled_ = false;
  bool changed_ = false;
  bool closed_ = false;

  QLabel* title_;
  QPushButton* delete_ = nullptr;
  QStackedWidget* body_;
  QWidget* form_ = nullptr;
  QLabel* errorMessage_ = nullptr;
  DayPickerField* day_ = nullptr;
  QComboBox* category_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* memo_ = nullptr;
  QCheckBox* excluded_ = nullptr;
  QLabel* excludedNote_ = nullptr;
  QFrame* errorBox_ = nullptr;
  QLabel* errorText_ = nullptr;
  QPushButton* save_ = nullptr;
  QWidget* saving_ = nullptr;
};

}  // namespace brumelo
