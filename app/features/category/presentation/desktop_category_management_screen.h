#pragma once
// The page of /settings/category: the custom categories (reordered by dragging after a long
// press), the default ones, and a floating add button; the add, edit and delete dialogs and the
// processing layer are drawn over the lists whenever the state says so. A success announces a data
// change once and shows the green bar; a failure shows the red one.
#include <QStringList>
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
class ErrorView;
class ProcessingLayer;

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
  CategoryEditDialog* editDialog() const { return editDialog_; }
  CategoryDeleteDialog* deleteDialog() const { return deleteDialog_; }
  ProcessingLayer* processingLayer() const { return processing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render(const CategoryManagementUiState& state);
  void renderLoaded(const category_management::Loaded& state);
  void rebuildLists(const category_management::Loaded& state);
  void showMessages(const CategoryManagementUiState& state);
  void send(const CategoryManagementIntent& intent);
  void placeAddButton();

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
  CategoryEditDialog* editDialog_ = nullptr;
  CategoryDeleteDialog* deleteDialog_ = nullptr;
  ProcessingLayer* processing_ = nullptr;
};

}  // namespace brumelo
