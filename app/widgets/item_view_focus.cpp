#include "widgets/item_view_focus.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

namespace brumelo {
namespace {

class CurrentCellKeeper : public QObject {
  Q_OBJECT

 public:
  explicit CurrentCellKeeper(QAbstractItemView* view) : QObject(view), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view_ || !view_->selectionModel()) return false;
    QItemSelectionModel* selection = view_->selectionModel();
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
      kept_ = selection->currentIndex();
      if (kept_.isValid()) selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else if (event->type() == QEvent::FocusIn) {
      if (kept_.isValid() && !selection->currentIndex().isValid()) {
        selection->setCurrentIndex(kept_, QItemSelectionModel::NoUpdate);
      }
      kept_ = QPersistentModelIndex();
    }
    return false;
  }

 private:
  QAbstractItemView* view_;
  QPersistentModelIndex kept_;
};

}  // namespace

void releaseCurrentCellOnFocusOut(QAbstractItemView* view) { view->installEventFilter(new CurrentCellKeeper(view)); }

}  // namespace brumelo

#include "item_view_focus.moc"
