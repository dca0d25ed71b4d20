#pragma once
// How a painted control shows that it has the keyboard focus, the pointer over it or a press: one
// look for every control that draws itself (clickable cards, rail items, cells).
//
//   if (hasFocus()) paintFocusRing(painter, rect(), Metrics::radiusMedium);
#include <QRectF>

class QPainter;
class QPainterPath;

namespace brumelo {

// A ring of the theme's focus width in the primary colour, just inside `box`.
void paintFocusRing(QPainter& painter, const QRectF& box, qreal radius);
// The faint primary wash over `shape` under the pointer (`pressed`: a little stronger).
void paintHoverWash(QPainter& painter, const QPainterPath& shape, bool pressed);

}  // namespace brumelo
