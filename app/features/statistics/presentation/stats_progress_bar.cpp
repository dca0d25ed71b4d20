/*
 * Paints the bar as two rounded rectangles, the track over the full width and the fill over its
 * left part. The fraction is clamped once in the constructor, so 1.3 is kept as 1.0 and fraction()
 * returns the clamped value.
 */
#include "features/statistics/presentation/stats_progress_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace brumelo {

StatsProgressBar::StatsProgressBar(double fraction, const QColor& color, const QColor& track, int height, qreal radius,
                                   QWidget* parent)
    : QWidget(parent),
      fraction_(std::clamp(fraction, 0.0, 1.0)),
      color_(color),
      track_(track),
      height_(height),
      radius_(radius) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatsProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF whole(rect());
  QPainterPath track;
  track.addRoundedRect(whole, radius_, radius_);
  painter.fillPath(track, track_);
  // At zero only the track shows.
  if (fraction_ <= 0) return;
  QPainterPath fill;
  // A fraction of 0.25 on a bar 200 wide fills 50, with rounded corners at both ends of the fill.
  fill.addRoundedRect(QRectF(whole.left(), whole.top(), whole.width() * fraction_, whole.height()), radius_, radius_);
  painter.fillPath(fill, color_);
}

}  // namespace brumelo
