/*
 * Fills a rounded shape behind the child widgets, then strokes its edge if the border colour is
 * visible.
 */
#include "features/statistics/presentation/tinted_box.h"

#include <QPainter>
#include <QPainterPath>

namespace brumelo {

TintedBox::TintedBox(const QColor& fill, const QColor& border, qreal radius, QWidget* parent)
    : QFrame(parent), fill_(fill), border_(border), radius_(radius) {}

void TintedBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath box;
  // Moving the edges in by half a pixel keeps the 1-pixel border stroke sharp and inside the
  // widget.
  box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
  painter.fillPath(box, fill_);
  // A default QColor is invalid, so {} as border leaves the fill alone.
  if (border_.isValid() && border_.alpha() > 0) {
    painter.setPen(QPen(border_, 1));
    painter.drawPath(box);
  }
}

}  // namespace brumelo

#include "moc_tinted_box.cpp"
