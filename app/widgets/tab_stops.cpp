/*
 * Sorts groups of controls by their place in the window and links their Tab stops in that order. A
 * keeper object, owned by the page, repeats this after layout requests.
 */
#include "widgets/tab_stops.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace brumelo {
namespace {

// Window coordinates make groups with different parents comparable.
QPoint placeOf(const QWidget* widget) { return widget->mapTo(widget->window(), QPoint(0, 0)); }

// Watches a page for layout requests and chains its groups once per turn of the event loop.
class TabStopKeeper : public QObject {
  Q_OBJECT

 public:
  TabStopKeeper(QWidget* page, std::function<QList<QWidget*>()> groups)
      : QObject(page), page_(page), groups_(std::move(groups)) {
    page->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Several requests in one turn of the event loop lead to one chaining. The flag is cleared
    // before chaining, so a request that arrives during it is not lost.
    if (watched == page_ && event->type() == QEvent::LayoutRequest && !pending_) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        chainTabStopsByGroup(groups_());
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* page_;
  std::function<QList<QWidget*>()> groups_;
  bool pending_ = false;
};

}  // namespace

void chainTabStopsByGroup(QList<QWidget*> groups) {
  groups.removeAll(nullptr);
  std::stable_sort(groups.begin(), groups.end(), [](const QWidget* a, const QWidget* b) {
    const QPoint pa = placeOf(a);
    const QPoint pb = placeOf(b);
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  QList<QWidget*> stops;
  for (QWidget* group : groups) {
    // The focus chain is a ring, so the walk ends when it is back at the group. The check for
    // known stops keeps nested groups from listing a control twice.
    for (QWidget* w = group->nextInFocusChain(); w && w != group; w = w->nextInFocusChain()) {
      if (group->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !stops.contains(w))
        stops << w;
    }
  }
  // Links neighbours from the front: for A, B, C first A to B, then B to C, so each link starts
  // from a control already in place.
  for (qsizetype i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void keepTabStopsInReadingOrder(QWidget* page, std::function<QList<QWidget*>()> groups) {
  new TabStopKeeper(page, std::move(groups));
}

}  // namespace brumelo

#include "tab_stops.moc"
