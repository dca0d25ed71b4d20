/*
 * Watches the mouse and key events of its rows and turns them into move requests. A left press
 * stores the row in dragged_ and starts the timer; when that fires, lift sets lifted_, and from
 * then on moves update dropIndex_ until the release ends the drag. No row is moved here:
 * onReorder_ is called and the new order is left to its owner. Positions are indices into tiles_,
 * in the order the rows were added.
 */
#include "features/category/presentation/category_reorder_list.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "features/category/presentation/category_tile.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"

namespace brumelo {

CategoryReorderList::CategoryReorderList(Reorder onReorder, QWidget* parent)
    : QWidget(parent), onReorder_(std::move(onReorder)) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(Metrics::spaceXxs);
  longPress_.setSingleShot(true);
  longPress_.setInterval(kLongPress);
  connect(&longPress_, &QTimer::timeout, this, [this] { lift(); });
  // Kept out of the column so that it can lie over the rows at any height.
  dropLine_ = new QFrame(this);
  dropLine_->setObjectName(QStringLiteral("categoryDropLine"));
  dropLine_->setFixedHeight(Metrics::focusRingWidth);
  dropLine_->setAutoFillBackground(true);
  // The automatic background is painted in the Window colour, so the highlight colour is put
  // there.
  QPalette palette = dropLine_->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
  dropLine_->setPalette(palette);
  dropLine_->hide();
}

// tiles_ holds bare pointers and is not shortened anywhere, so a row has to live as long as the
// list.
void CategoryReorderList::addTile(CategoryTile* tile) {
  tile->setParent(this);
  tile->installEventFilter(this);
  tiles_.push_back(tile);
  column_->addWidget(tile);
}

int CategoryReorderList::indexOf(QObject* tile) const {
  for (size_t i = 0; i < tiles_.size(); ++i) {
    if (tiles_[i] == tile) return static_cast<int>(i);
  }
  return -1;
}

int CategoryReorderList::dropIndexAt(int y) const {
  int index = 0;
  for (const CategoryTile* tile : tiles_) {
    // With row centres at 20, 60 and 100, y = 70 gives 2, y = 10 gives 0 and y = 120 gives 3, one
    // past the last row.
    if (tile->geometry().center().y() < y) ++index;
  }
  return index;
}

void CategoryReorderList::showDropLine(int index) {
  dropIndex_ = index;
  int y = 0;
  // There must be at least one row here. For a first row at the very top, top() - 1 is -1, which
  // the max below turns into 0.
  if (index >= static_cast<int>(tiles_.size())) {
    y = tiles_.back()->geometry().bottom();
  } else {
    y = tiles_[static_cast<size_t>(index)]->geometry().top() - 1;
  }
  dropLine_->setGeometry(0, std::max(0, y), width(), Metrics::focusRingWidth);
  dropLine_->raise();
  dropLine_->show();
}

void CategoryReorderList::lift() {
  if (dragged_ < 0) return;
  lifted_ = true;
  CategoryTile* tile = tiles_[static_cast<size_t>(dragged_)];
  tile->setLifted(true);
  tile->setCursor(Qt::ClosedHandCursor);
  // Starts at the row's own position, so releasing without a move changes nothing.
  showDropLine(dragged_);
}

void CategoryReorderList::endDrag() {
  longPress_.stop();
  if (dragged_ >= 0 && dragged_ < static_cast<int>(tiles_.size())) {
    CategoryTile* tile = tiles_[static_cast<size_t>(dragged_)];
    tile->setLifted(false);
    tile->setCursor(Qt::PointingHandCursor);
    // The filter keeps the release of a lifted row from reaching it, so the pressed state is
    // cleared here.
    tile->setDown(false);
  }
  dropLine_->hide();
  dragged_ = -1;
  dropIndex_ = -1;
  lifted_ = false;
}

bool CategoryReorderList::eventFilter(QObject* watched, QEvent* event) {
  const int index = indexOf(watched);
  if (index < 0) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        dragged_ = index;
        longPress_.start();
      }
      // The row still gets the press, so a short one can work as a click.
      return false;
    case QEvent::MouseMove:
      if (lifted_) {
        // Qt sends the moves to the pressed row even when the pointer has left it, in that row's
        // coordinates.
        const QPoint inList =
            tiles_[static_cast<size_t>(dragged_)]->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
        showDropLine(dropIndexAt(inList.y()));
        return true;
      }
      return false;
    case QEvent::MouseButtonRelease: {
      if (!lifted_) {
        // A short press is the row's own click.
        longPress_.stop();
        dragged_ = -1;
        return false;
      }
      // A lifted row is dropped, not clicked.
      const int from = dragged_;
      // Both positions are copied out before endDrag resets them to -1.
      const int to = dropIndex_;
      endDrag();
      // Two positions leave the row where it is: for row 1 these are 1, just above it, and 2, just
      // below it. The drag is already over when the callback runs.
      if (to != from && to != from + 1) onReorder_(from, to);
      return true;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!(key->modifiers() & Qt::ControlModifier)) return false;
      if (key->key() == Qt::Key_Up && index > 0) {
        onReorder_(index, index - 1);
        return true;
      }
      if (key->key() == Qt::Key_Down && index + 1 < static_cast<int>(tiles_.size())) {
        // Two further on, because positions count the row itself: moving row 0 below row 1 is a
        // drop at 2.
        onReorder_(index, index + 2);
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace brumelo

#include "moc_category_reorder_list.cpp"
