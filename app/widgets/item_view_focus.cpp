/*
 * An event filter on the view parks its current index when the focus leaves and puts it back when
 * the focus returns. With a row key role, a pair of model reset signals also carries the cell
 * across a reset, which invalidates persistent indexes: the key and position are saved before it
 * and looked up after. Both paths share the parked index, so a reset while the focus is away
 * updates what the next focus-in restores.
 */
#include "widgets/item_view_focus.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <algorithm>
#include <utility>

namespace brumelo {
namespace {

class CurrentCellKeeper : public QObject {
  Q_OBJECT

 public:
  CurrentCellKeeper(QAbstractItemView* view, std::optional<int> rowKeyRole)
      : QObject(view), view_(view), rowKeyRole_(rowKeyRole) {
    // The model is read once, here, so the view needs its model set before the keeper is made.
    if (!rowKeyRole_ || !view->model()) return;
    // Connected after the view's and its selection's own slots: they have let go of the current
    // cell by the time the reset's end arrives here.
    connect(view->model(), &QAbstractItemModel::modelAboutToBeReset, this, &CurrentCellKeeper::rememberRow);
    connect(view->model(), &QAbstractItemModel::modelReset, this, &CurrentCellKeeper::findRowAgain);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view_ || !view_->selectionModel()) return false;
    QItemSelectionModel* selection = view_->selectionModel();
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
      kept_ = selection->currentIndex();
      // NoUpdate moves only the current index and leaves the selection as it was.
      if (kept_.isValid()) selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else if (event->type() == QEvent::FocusIn) {
      // A current cell set in the meantime wins over the parked one.
      if (kept_.isValid() && !selection->currentIndex().isValid()) {
        selection->setCurrentIndex(kept_, QItemSelectionModel::NoUpdate);
      }
      kept_ = QPersistentModelIndex();
    }
    return false;
  }

 private:
  struct Place {
    QVariant key;
    int row;
    int column;
    bool current;  // the view's current cell, rather than one kept while the focus is elsewhere
  };

  void rememberRow() {
    const QModelIndex current = view_->selectionModel() ? view_->selectionModel()->currentIndex() : QModelIndex();
    // Without the focus there is normally no current cell, so the parked one is remembered
    // instead.
    const QModelIndex cell = current.isValid() ? current : QModelIndex(kept_);
    place_.reset();
    if (!cell.isValid()) return;
    place_ = Place{cell.data(*rowKeyRole_), cell.row(), cell.column(), current.isValid()};
  }

  void findRowAgain() {
    const std::optional<Place> place = std::exchange(place_, std::nullopt);
    QAbstractItemModel* model = view_->model();
    if (!place || !view_->selectionModel() || model->rowCount() == 0) return;
    // The fallback when the key isn't found: old row 4 with 4 rows left becomes row 3. If several
    // rows share the key, the first one is taken.
    int row = std::min(place->row, model->rowCount() - 1);
    for (int r = 0; r < model->rowCount(); ++r) {
      if (model->index(r, place->column).data(*rowKeyRole_) == place->key) {
        row = r;
        break;
      }
    }
    const QModelIndex cell = model->index(row, place->column);
    if (place->current) {
      view_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    } else {
      // Parked, not made current, as the focus is still elsewhere.
      kept_ = cell;
    }
  }

  QAbstractItemView* view_;
  std::optional<int> rowKeyRole_;
  QPersistentModelIndex kept_;
  std::optional<Place> place_;
};

}  // namespace

void releaseCurrentCellOnFocusOut(QAbstractItemView* view, std::optional<int> rowKeyRole) {
  // The view is the keeper's parent and deletes it.
  view->installEventFilter(new CurrentCellKeeper(view, rowKeyRole));
}

}  // namespace brumelo

#include "item_view_focus.moc"
