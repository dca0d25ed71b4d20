#include "widgets/tab_stops.h"

#include <QWidget>
#include <algorithm>

namespace brumelo {
namespace {

QPoint placeOf(const QWidget* widget) { return widget->mapTo(widget->window(), QPoint(0, 0)); }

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
    for (QWidget* w = group->nextInFocusChain(); w && w != group; w = w->nextInFocusChain()) {
      if (group->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !stops.contains(w))
        stops << w;
    }
  }
  for (qsizetype i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

}  // namespace brumelo
