/*
 * Paints two layers: the track across the whole widget, then the fill over its left part. The
 * constructor clamps the fraction and fixes the height, so painting only scales by the current
 * width.
 */
#include "widgets/fill_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "theme/app_colors.h"

namespace brumelo {

FillBar::FillBar(double fraction, const QColor& color, const Look& look, QWidget* parent)
    : QWidget(parent), fraction_(std::clamp(fraction, 0.0, 1.0)), color_(color), look_(look) {
  setFixedHeight(look_.height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FillBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor track = look_.track.isValid() ? look_.track : AppColors::of(this).panelBorder();
  const QRectF whole(rect());
  // A 200-pixel bar at 0.25 fills 50 pixels; the width stays fractional instead of being rounded.
  const QRectF filled(0, 0, width() * fraction_, height());
  if (look_.clipped) {
    QPainterPath clip;
    clip.addRoundedRect(whole, look_.radius, look_.radius);
    // The clip keeps even a very short fill inside the track's rounded left end.
    painter.setClipPath(clip);
    painter.fillRect(whole, track);
    painter.fillRect(filled, color_);
    return;
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(track);
  painter.drawRoundedRect(whole, look_.radius, look_.radius);
  if (fraction_ <= 0) return;
  painter.setBrush(color_);
  painter.drawRoundedRect(filled, look_.radius, look_.radius);
}

}  // namespace brumelo

#include "moc_fill_bar.cpp"
