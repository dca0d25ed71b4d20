/*
 * Walks a widget tree and reports, as sentences, layouts given less room than their minimum and
 * placed widgets whose frames cross. Each visible widget with a layout is judged by itself: its
 * size first, then the pairs its layout places.
 */
#include "support/layout_fit.h"

#include <QLayout>
#include <QStackedLayout>
#include <QWidget>

namespace brumelo::test {
namespace {

QString describe(const QWidget* widget) {
  QString name = widget->objectName();
  if (name.isEmpty()) name = widget->accessibleName();
  return QString::fromLatin1(widget->metaObject()->className()) + (name.isEmpty() ? QString() : " " + name);
}

// The shown widgets that `layout` and its nested layouts place, stacked layouts left out (they
// show one page at a time over the same frame).
void placedWidgets(const QLayout* layout, QList<QWidget*>& out) {
  if (qobject_cast<const QStackedLayout*>(layout)) return;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QWidget* widget = item->widget()) {
      if (widget->isVisible()) out << widget;
    } else if (const QLayout* nested = item->layout()) {
      // Widgets of nested layouts share one parent widget, so their geometries are in the same
      // coordinates and can be compared directly.
      placedWidgets(nested, out);
    }
  }
}

}  // namespace

QStringList squeezedOrOverlapping(QWidget* root) {
  QStringList problems;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* widget : widgets) {
    // Other windows parented below the root have a size of their own; the root may itself be a
    // window.
    if (!widget->isVisible() || (widget->isWindow() && widget != root)) continue;
    const QLayout* layout = widget->layout();
    if (!layout) continue;
    const QSize needed = layout->totalMinimumSize();
    const QSize has = widget->size();
    // One short side is enough: needing 200x40 and having 180x60 is squeezed.
    if (has.width() < needed.width() || has.height() < needed.height()) {
      problems << QStringLiteral("squeezed %1: needs %2x%3, has %4x%5")
                      .arg(describe(widget))
                      .arg(needed.width())
                      .arg(needed.height())
                      .arg(has.width())
                      .arg(has.height());
    }
    QList<QWidget*> placed;
    placedWidgets(layout, placed);
    for (int i = 0; i < placed.size(); ++i) {
      for (int j = i + 1; j < placed.size(); ++j) {
        // Frames that only touch do not intersect: one 100 wide at x 0 ends at pixel 99, its
        // neighbour starts at 100.
        if (placed[i]->geometry().intersects(placed[j]->geometry())) {
          problems << QStringLiteral("overlapping %1 and %2").arg(describe(placed[i]), describe(placed[j]));
        }
      }
    }
  }
  return problems;
}

}  // namespace brumelo::test
