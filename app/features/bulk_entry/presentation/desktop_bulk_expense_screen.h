#pragma once
// The bulk entry page: a grid of expense rows typed, pasted (Meta+V or the paste button) or
// imported from an xlsx file, saved in one run. Its texts are Korean in every language.
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "features/bulk_entry/presentation/bulk_grid_view.h"

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace brumelo {

class BulkExpenseTable;
class CategoryService;
class ExpenseDatabase;
class ExpenseRepository;
class FileDialogService;
class LongOperationGuard;
class ProgressSpinner;

struct BulkEntryDependencies {
  std::shared_ptr<ExpenseRepository> expenses;
  // The save's connection and the guard that keeps the window open while it runs.
  std::shared_ptr<ExpenseDatabase> database;
  std::shared_ptr<LongOperationGuard> longOperations;
  std::shared_ptr<CategoryService> categories;
  std::shared_ptr<FileDialogService> fileDialogs;
  Clock clock;
  // The clipboard's plain text, nothing when it holds none.
  std::function<std::optional<QString>()> clipboardText;
  // The readers of the ledger reload; runs after a save also when the page has closed.
  std::function<void()> onDataChanged;
};

class DesktopBulkExpenseScreen : public QWidget {
  Q_OBJECT
 public:
  // `close` gets true after a save in which no row failed, false from the close button.
  DesktopBulkExpenseScreen(BulkEntryDependencies dependencies, std::function<void(bool saved)> close,
                           QWidget* parent = nullptr);
  ~DesktopBulkExpenseScreen() override;

  BulkExpenseTable& table() const { return *table_; }
  BulkGridView* grid() const { return grid_; }
  // The line under the grid that says why rows' amounts do not read (hidden when all do).
  QLabel* amountReasons() const { return amountReasons_; }
  // The error strip's sentence (why an import or rows of a save failed).
  QLabel* errorLabel() const { return errorText_; }

  // The data changed: the category list is read again, so a category that is gone is no longer
  // offered (a row that still names it is refused when saved).
  void followCategories();

  QCoro::Task<> pasteFromClipboard();
  QCoro::Task<> saveAll();
  QCoro::Task<> importFromFile();
  QCoro::Task<> downloadTemplate();

 private:
  void loadCategories();
  void setImporting(bool importing);
  void setSaving(bool saving, int saved = 0);
  void setError(const QString& message);
  void showMessage(const QString& text);
  QWidget* buildBody();

  BulkEntryDependencies dependencies_;
  std::function<void(bool)> close_;
  BulkExpenseTable* table_ = nullptr;
  BulkGridView* grid_ = nullptr;
  QStackedWidget* body_ = nullptr;
  QFrame* errorStrip_ = nullptr;
  QLabel* errorText_ = nullptr;
  QLabel* amountReasons_ = nullptr;
  QPushButton* importButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  ProgressSpinner* saveSpinner_ = nullptr;
  int focusedRow_ = 0;
  bool saving_ = false;
};

}  // namespace brumelo
