#pragma once
// The custom categories as a list the user reorders by dragging: a long press on a row lifts it,
// moving shows where it will land, and releasing reports the row's position and the drop position
// counted before the row is taken out (dropping the first of three at the end reports 0 and 3).
// A lifted row opens nothing when released. Ctrl+Up and Ctrl+Down move the focused row by one.
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <vector>

class QFrame;
class QVBoxLayout;

namespace brumelo {

class CategoryTile;

class CategoryReorderList : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kLongPress{500};

  using Reorder = std::function<void(int oldIndex, int newIndex)>;
  explicit CategoryReorderList(Reorder onReorder, QWidget* parent = nullptr);

  // Takes the rows over, in order.
  void addTile(CategoryTile* tile);
  const std::vector<CategoryTile*>& tiles() const { return tiles_; }
  bool isDragging() const { return dragged_ >= 0 && lifted_; }
  // The long press's timer, for tests that press without waiting.
  QTimer& longPressTimer() { return longPress_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int indexOf(QObject* tile) const;
  // The drop position for a point in this list's coordinates: the rows whose middle lies above it.
  int dropIndexAt(int y) const;
  void showDropLine(int index);
  void lift();
  void endDrag();

  Reorder onReorder_;
  QVBoxLayout* column_;
  std::vector<CategoryTile*> tiles_;
  QTimer longPress_;
  QFrame* dropLine_;
  int dragged_ = -1;
  int dropIndex_ = -1;
  bool lifted_ = false;
};

}  // namespace brumelo
