#pragma once
// The page of /settings/category: the custom categories (reordered by dragging after a long
// press, or Ctrl+Up/Down on a row), the default ones, and a floating add button; the add, edit and
// delete dialogs (in-window dialogs) open whenever the state says so, and the processing layer
// lies over everything while an operation runs. A success announces a data change once and shows
// the green bar; a failure shows the red one. The focus stays on its row across every rebuild.
#include <QPointer>
#include <QStringList>
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "features/category/presentation/category_management_view_model.h"

class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace brumelo {

class CategoryDeleteDialog;
class CategoryEditDialog;
class CategoryReorderList;
class CategoryTile;
class EntryDialog;
class ErrorView;
class InputBarrier;

struct CategoryManagementNavigation {
  std::function<void()> pop;
  // Tells every reader of expense data that categories changed.
  std::function<void()> dataChanged;
};

class DesktopCategoryManagementScreen : public QWidget {
  Q_OBJECT
 public:
  DesktopCategoryManagementScreen(std::shared_ptr<CategoryManagementViewModel> viewModel,
                                  CategoryManagementNavigation navigation, QWidget* parent = nullptr);
  ~DesktopCategoryManagementScreen() override;

  CategoryReorderList* customList() const { return customList_; }
  const std::vector<CategoryTile*>& defaultTiles() const { return defaultTiles_; }
  QPushButton* addButton() const { return add_; }
  ErrorView* errorView() const { return error_; }
  CategoryEditDialog* editDialog() const;
  CategoryDeleteDialog* deleteDialog() const;
  InputBarrier* processingLayer() const;
  CategoryManagementViewModel& viewModel() const { return *viewModel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render(const CategoryManagementUiState& state);
  void renderLoaded(const category_management::Loaded& state);
  void rebuildLists(const category_management::Loaded& state);
  void showMessages(const CategoryManagementUiState& state);
  void send(const CategoryManagementIntent& intent);
  void placeAddButton();
  // Waits for a dialog the state opened; closed by the user, it sends `onCancel`.
  QCoro::Task<> awaitDialog(EntryDialog* dialog, CategoryManagementIntent onCancel);

  std::shared_ptr<CategoryManagementViewModel> viewModel_;
  CategoryManagementNavigation navigation_;
  int listener_ = 0;
  QWidget* stage_ = nullptr;
  QStackedLayout* pages_ = nullptr;
  QWidget* busy_ = nullptr;
  ErrorView* error_ = nullptr;
  QWidget* loadedPage_ = nullptr;
  QVBoxLayout* listsColumn_ = nullptr;
  QWidget* lists_ = nullptr;
  QStringList shownList_;
  CategoryReorderList* customList_ = nullptr;
  std::vector<CategoryTile*> defaultTiles_;
  QPushButton* add_ = nullptr;
  QPointer<CategoryEditDialog> editDialog_;
  QPointer<CategoryDeleteDialog> deleteDialog_;
  QPointer<InputBarrier> processing_;
};

}  // namespace brumelo
