/*
 * Draws focus and hover feedback with the active theme's primary colour, read at each call so a
 * theme change shows on the next paint.
 */
#include "widgets/focus_ring.h"

#include <QPainter>
#include <QPainterPath>

#include "theme/app_theme.h"
#include "theme/theme_metrics.h"

namespace brumelo {

void paintFocusRing(QPainter& painter, const QRectF& box, qreal radius) {
  // A stroke is centred on its path: a ring 2 wide needs an inset of 1 to stay within the box.
  const qreal inset = Metrics::focusRingWidth / 2.0;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(AppTheme::active().colorScheme().primary, Metrics::focusRingWidth));
  painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
  painter.restore();
}

void paintHoverWash(QPainter& painter, const QPainterPath& shape, bool pressed) {
  QColor wash = AppTheme::active().colorScheme().primary;
  wash.setAlphaF(pressed ? 0.12f : 0.06f);
  painter.fillPath(shape, wash);
}

}  // namespace brumelo
