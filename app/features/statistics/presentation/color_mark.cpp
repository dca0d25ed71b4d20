/*
 * Paints one rounded rectangle that fills a fixed-size widget, with colour, corner radius and
 * outline settled in the constructor.
 */
#include "features/statistics/presentation/color_mark.h"

#include <QPainter>
#include <QPainterPath>

namespace brumelo {

ColorMark::ColorMark(const QColor& color, QSize size, qreal radius, QWidget* parent, bool outlined)
    : QWidget(parent), color_(color), radius_(radius), outlined_(outlined) {
  setFixedSize(size);
}

void ColorMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // Half a pixel in on each side, a one-pixel outline centred on the path stays inside the widget
  // and falls on whole pixels.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
  if (outlined_) {
    painter.setPen(QPen(color_, 1));
    painter.drawPath(path);
  } else {
    painter.fillPath(path, color_);
  }
}

}  // namespace brumelo

#include "moc_color_mark.cpp"
