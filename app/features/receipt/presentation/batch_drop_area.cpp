/*
 * Takes drags that carry URLs, reports their start and end to the handlers, and passes on the
 * dropped paths. The widget does not switch its own highlight: it repaints only when the owner
 * answers with setDragging.
 */
#include "features/receipt/presentation/batch_drop_area.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/dropped_files.h"

namespace brumelo {
BatchDropArea::BatchDropArea(Look look, Handlers handlers, QWidget* parent)
    : QFrame(parent), look_(look), handlers_(std::move(handlers)) {
  setAcceptDrops(true);
  // Qt then does not erase the background first, so the plain look shows what lies behind it until
  // files are dragged over.
  setAttribute(Qt::WA_NoSystemBackground);
}

void BatchDropArea::setDragging(bool dragging) {
  if (dragging_ == dragging) return;
  dragging_ = dragging;
  update();
}

void BatchDropArea::dragEnterEvent(QDragEnterEvent* event) {
  // An enter event left unaccepted keeps Qt from sending the moves and the drop of that drag here.
  if (!event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  if (handlers_.dragging) handlers_.dragging(true);
}

void BatchDropArea::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void BatchDropArea::dragLeaveEvent(QDragLeaveEvent* event) {
  event->accept();
  if (handlers_.dragging) handlers_.dragging(false);
}

void BatchDropArea::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  // Qt sends no leave event after a drop, so the end of the drag is reported here too, before the
  // paths are handed over.
  if (handlers_.dragging) handlers_.dragging(false);
  const QStringList paths = droppedFilePaths(event->mimeData());
  if (handlers_.dropped) handlers_.dropped(paths);
}

void BatchDropArea::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor tint = AppTheme::active().colorScheme().primary;
  if (look_ == Look::plain) {
    if (!dragging_) return;
    tint.setAlphaF(0.05);
    painter.fillRect(rect(), tint);
    return;
  }
  QPainterPath box;
  // The pen is 2 wide and centred on the path; the inset of 1 keeps its outer half inside the
  // widget.
  box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Metrics::radiusLarge, Metrics::radiusLarge);
  QPen pen(dragging_ ? tint : AppColors::of(this).panelBorder(), 2);
  if (dragging_) {
    QColor fill = tint;
    fill.setAlphaF(0.10);
    painter.fillPath(box, fill);
  }
  painter.setPen(pen);
  painter.drawPath(box);
}

}  // namespace brumelo

#include "moc_batch_drop_area.cpp"
