/*
 * Makes the scroll area of a page, fills it with a centred column where a page wants one, and
 * scrolls the nearest enclosing area to a given widget.
 */
#include "widgets/scroll_page.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "theme/theme_metrics.h"

namespace brumelo {

QScrollArea* makeScrollPage(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);
  return scroll;
}

QVBoxLayout* addCentredColumn(QScrollArea* scroll, int maxWidth, const QMargins& margins) {
  auto* page = new QWidget(scroll);
  auto* centring = new QHBoxLayout(page);
  centring->setContentsMargins(margins);
  auto* content = new QWidget(page);
  content->setMaximumWidth(maxWidth);
  // The stretches share what the column leaves; the column takes the rest first.
  centring->addStretch();
  // The spacers have stretch 0, so the column grows to maxWidth before they get anything: with a
  // maximum of 700 and 1000 points between the margins, 150 are left on each side.
  centring->addWidget(content, 100);
  centring->addStretch();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(page);
  return column;
}

void scrollIntoView(QWidget* widget) {
  QScrollArea* scroll = nullptr;
  for (QWidget* up = widget->parentWidget(); up && !scroll; up = up->parentWidget()) {
    scroll = qobject_cast<QScrollArea*>(up);
  }
  if (!scroll || !widget->isVisibleTo(scroll)) return;
  // A null receiver means every widget: waiting layout requests run now, so the widget has its new
  // geometry before the scroll position is worked out from it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  scroll->ensureWidgetVisible(widget, 0, Metrics::spaceXxl);
}

}  // namespace brumelo
