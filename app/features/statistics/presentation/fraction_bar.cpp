/*
 * Paints a share bar in two passes, a faint track over the full width and then the solid fill,
 * both cut to one rounded outline. The height is fixed, while the width follows the layout.
 */
#include "features/statistics/presentation/fraction_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace brumelo {
namespace {

constexpr int kFractionBarHeight = 6;
constexpr qreal kFractionBarRadius = 4;
constexpr double kFractionTrackAlpha = 0.2;

}  // namespace

FractionBar::FractionBar(double fraction, const QColor& color, QWidget* parent)
    : QWidget(parent), fraction_(std::clamp(fraction, 0.0, 1.0)), color_(color) {
  setFixedHeight(kFractionBarHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FractionBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), kFractionBarRadius, kFractionBarRadius);
  painter.setClipPath(clip);
  QColor track = color_;
  track.setAlphaF(kFractionTrackAlpha);
  painter.fillRect(rect(), track);
  // The clip rounds only the outer ends: at 0.5 of a 200 wide bar the fill stops square at 100.
  painter.fillRect(QRectF(0, 0, width() * fraction_, height()), color_);
}

}  // namespace brumelo
