#pragma once
// The one screen through which a single expense is added (no id), looked at (a view id; the form
// is read-only until a click on a field starts editing) or changed (an edit id). It draws the
// entry view model's state, turns each input into an intent, runs the save with its duplicate
// check, the deletes and the early payoff, and closes through `close` with true only when it
// changed something (false when the user leaves, nothing from the error view).
//
// A receipt image dropped on the form (while no image is shown) is read on the device and by the AI
// service, and the form is filled from it; the image then stays beside the form.
//
// Keyboard: Tab follows the layout; Enter in the amount or store field, and Ctrl+S wherever the
// focus is on the screen, save; Esc closes an open dialog, else leaves the screen.
#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/clock.h"
#include "features/expense_entry/presentation/expense_entry_services.h"
#include "features/expense_entry/presentation/expense_entry_intent.h"
#include "features/expense_entry/presentation/expense_entry_ui_state.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QVBoxLayout;

namespace brumelo {

class EntryDialog;
class ErrorView;
class ExpenseEntryViewModel;
class ReceiptAnalysisOverlay;
struct ParsedExpenseData;

struct ExpenseEntryScreenArguments {
  std::optional<qint64> editExpenseId{};  // edit mode
  std::optional<qint64> viewExpenseId{};  // view mode
  std::optional<QVariant> parsedData{};   // an expense read from a receipt (filled by the receipt flow)
  std::optional<QString> imagePath{};     // a receipt image shown beside the form
  std::optional<QDateTime> date{};        // the day a new expense starts on
};

class DesktopExpenseEntryScreen : public QWidget {
  Q_OBJECT

 public:
  using CloseAction = std::function<void(QVariant result)>;
  static constexpr int kReceiptPreviewWidth = 360;

  DesktopExpenseEntryScreen(std::shared_ptr<ExpenseEntryViewModel> viewModel, ExpenseEntryServices services,
                            ExpenseEntryScreenArguments arguments, CloseAction close, Clock clock,
                            QWidget* parent = nullptr);
  ~DesktopExpenseEntryScreen() override;

  ExpenseEntryViewModel& viewModel() const { return *viewModel_; }

  bool isReadOnly() const { return arguments_.viewExpenseId && !isEditing_; }
  const ExpenseEntryScreenArguments& arguments() const { return arguments_; }

  // The save button's action; Enter and Ctrl+S take the same way. A tap while a save (its
  // duplicate check and warning included) is running is ignored.
  QCoro::Task<> onSaveTapped();

  // The date text of the field button: today, yesterday, else yyyy-MM-dd.
  static QString formatDate(const QDateTime& date, const QDate& today, const QWidget* context);
  // The date field's label: "일시".
  static QString dateLabel(const QWidget* context);
  // The program moved on to a new day (or the clock was set back): the date field says the form's
  // date again against the new today, so that it never calls another day today. The date itself
  // stays: the expense is saved on the day the field shows.
  void followDay();
  // The data changed: the category list is read again, and a category that is gone leaves it (a
  // chosen one with a sentence in the error panel).
  void followCategories();

  // Reads the receipt at `path` and fills the form from its first payment; on success the image
  // stays beside the form and no further receipt is taken. Every failure is told in red.
  QCoro::Task<> analyzeDroppedReceipt(QString path);
  // Fills the form from an analysed expense, one intent after another in a fixed order.
  void applyParsedData(const ParsedExpenseData& parsed);
  // Whether a receipt dropped now would be read.
  bool acceptsReceiptDrop() const;
  bool isAnalyzing() const { return isAnalyzing_; }
  bool isDragging() const { return isDragging_; }
  const QString& droppedImagePath() const { return droppedImagePath_; }

 private:
  using State = ExpenseEntryUiState;
  using Ready = ExpenseEntryUiState::Ready;

  const Ready* currentReady() const;
  void send(ExpenseEntryIntent intent);
  void closeWith(QVariant result);

  void buildAppBar(QVBoxLayout* root);
  QWidget* buildFormPage();
  QWidget* buildFormCard();
  QWidget* labelled(const QString& label, QWidget* field, QWidget* buddy);

  void onState(const State* previous, const State& next);
  void render(const State& state);
  void renderReady(const Ready& form);
  void renderDate(const Ready& form);
  void renderInstallment(const Ready& form);
  void renderItems(const Ready& form);
  void updateActions();
  bool saveEnabled(const Ready& form) const;
  void onSaved(const ExpenseEntryUiState::Saved& saved);

  void startEditing(QWidget* focus = nullptr);
  void showDatePicker();
  void onInstallmentChip();
  void showInstallmentPicker();
  void showEditBlocked();
  void showDeleteFlow();
  void deleteExpense();
  void deleteInstallmentGroup(const QString& groupId);
  void skipMonthAndDelete(const QString& fixedExpenseId);
  void deleteExpenseAndFixedExpense(const QString& fixedExpenseId);
  void handleEarlyPayoff();
  void completeEarlyPayoff();
  // Runs a delete or payoff with the delete and view-mode save buttons disabled; an error that
  // escapes is shown in red.
  void runProcessing(const std::function<void()>& work);
  std::optional<qint64> shownExpenseId() const;
  const CurrencyFormatter& formatter() const { return services_.formatter; }
  void showFailure(const QString& message);
  void showSuccess(const QString& message);

  // Once the screen is shown: the amount field when the form can be typed into, else the screen
  // itself, so that the keys of the screen work before the first click.
  void placeInitialFocus();
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // A file drag over a field of the form is the form's, not the field's.
  bool filterReceiptDrag(QEvent* event);

  std::optional<QString> findCategoryIdByName(const QString& name) const;
  void applyCategoryByName(const QString& name);
  void setDragging(bool dragging);
  void setAnalyzing(bool analyzing);
  void showReceiptFailure(const QString& message);
  // The image beside the form: the dropped one, else the one the screen was opened with.
  void updatePreview();
  void applyRouteParsedData();
  bool filterReadOnlyCategory(QEvent* event);

  std::shared_ptr<ExpenseEntryViewModel> viewModel_;
  ExpenseEntryServices services_;
  int listener_ = 0;
  ExpenseEntryScreenArguments arguments_;
  CloseAction close_;
  Clock clock_;
  bool isEditMode_ = false;
  bool isViewMode_ = false;
  bool isEditing_ = false;
  bool isInitialized_ = false;
  bool initialDateApplied_ = false;
  bool parsedDataApplied_ = false;
  bool isDragging_ = false;
  bool isAnalyzing_ = false;
  QString droppedImagePath_;
  bool isProcessing_ = false;
  bool saveRunning_ = false;
  bool closed_ = false;
  bool focusPlaced_ = false;
  QPointer<EntryDialog> budgetExclusionDialog_;

  QLabel* title_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  ErrorView* errorView_ = nullptr;
  QPushButton* dateButton_ = nullptr;
  QComboBox* category_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLabel* currencySuffix_ = nullptr;
  QPushButton* installmentChip_ = nullptr;
  QLabel* paidOffBadge_ = nullptr;
  QWidget* installmentLine_ = nullptr;
  QLabel* installmentSummary_ = nullptr;
  QLabel* paidOffAt_ = nullptr;
  QPushButton* payOffChip_ = nullptr;
  QLineEdit* store_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QWidget* fixedExpenseRow_ = nullptr;
  QCheckBox* fixedExpense_ = nullptr;
  QLabel* fixedExpenseSubtitle_ = nullptr;
  QCheckBox* excluded_ = nullptr;
  QLabel* excludedSubtitle_ = nullptr;
  QFrame* itemsCard_ = nullptr;
  QVBoxLayout* itemRows_ = nullptr;
  QFrame* errorBox_ = nullptr;
  QLabel* errorBoxText_ = nullptr;
  QWidget* formPage_ = nullptr;
  ReceiptAnalysisOverlay* receiptOverlay_ = nullptr;
  QWidget* previewPanel_ = nullptr;
  QSpacerItem* leadingSpace_ = nullptr;
  QSpacerItem* trailingSpace_ = nullptr;
  QStringList categoryIds_;
};

}  // namespace brumelo
