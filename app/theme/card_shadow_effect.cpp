/*
 * Paints a blurred rounded rectangle behind a widget, then the widget itself. Drawing starts in
 * draw, which asks ninePatch for a picture that depends on the shape and the pixel ratio but not
 * on the card's size, and stretches it to fit. The reach worked out from the blur radius sets the
 * picture's size, the painted area and the bounding rectangle, so these have to change together.
 * Finished pictures go into QPixmapCache, where effects of the same look share them.
 */
#include "theme/card_shadow_effect.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QtWidgets/qdrawutil.h>
#include <algorithm>
#include <vector>

namespace brumelo {
namespace {

constexpr int kBlurPasses = 3;

// Three passes of a box blur of radius k look like a Gaussian blur reaching 3k.
int boxRadius(const CardShadowEffect::Shape& shape) { return std::max(1, (shape.blurRadius + 1) / 3); }
// Each pass spreads the alpha by one box radius. A blur radius of 8 gives a box radius of (8 + 1)
// / 3 = 3 and a reach of 9; a blur radius of 0 still gives 1 and 3.
int shadowReach(const CardShadowEffect::Shape& shape) { return kBlurPasses * boxRadius(shape); }

// One box blur of radius `radius` along the rows (`stride` 1) or the columns (`stride` the row
// length) of `alpha`; what lies outside the picture counts as clear.
void boxBlurPass(std::vector<int>& alpha, int lines, int length, int step, int stride, int radius) {
  // The pass writes its results back into `alpha`, so it sums from a copy; otherwise later sums
  // would take in values already blurred.
  std::vector<int> line(static_cast<size_t>(length));
  const int width = 2 * radius + 1;
  for (int l = 0; l < lines; ++l) {
    const size_t start = static_cast<size_t>(l * step);
    for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = alpha[start + static_cast<size_t>(i * stride)];
    int sum = 0;
    for (int i = 0; i <= std::min(radius, length - 1); ++i) sum += line[static_cast<size_t>(i)];
    for (int i = 0; i < length; ++i) {
      // The sum is cut off at the ends of the line but still divided by the full width. With
      // radius 3 and a line of 255s, the first pixel gets 4 * 255 / 7 = 145.
      alpha[start + static_cast<size_t>(i * stride)] = sum / width;
      const int entering = i + radius + 1;
      const int leaving = i - radius;
      if (entering < length) sum += line[static_cast<size_t>(entering)];
      if (leaving >= 0) sum -= line[static_cast<size_t>(leaving)];
    }
  }
}

}  // namespace

CardShadowEffect::CardShadowEffect(Shape shape, QObject* parent) : QGraphicsEffect(parent), shape_(std::move(shape)) {}

// One reach of fading outside the shape, the corner's curve, and one more reach in which the blur
// still carries the curve into the straight side: 9 + 16 + 9 = 34 for corner radius 16 and blur
// radius 8.
int CardShadowEffect::patchMargin(const Shape& shape) { return 2 * shadowReach(shape) + shape.cornerRadius; }

QRectF CardShadowEffect::boundingRectFor(const QRectF& rect) const {
  const int reach = shadowReach(shape_);
  return rect.united(rect.translated(shape_.offset).adjusted(-reach, -reach, reach, reach));
}

QPixmap CardShadowEffect::ninePatch(const Shape& shape, qreal devicePixelRatio) {
  // The offset is left out because it only moves the finished picture; the other fields, the
  // colour's alpha included, change its pixels.
  const QString key = QStringLiteral("brumelo.cardShadow/%1/%2/%3/%4")
                          .arg(shape.cornerRadius)
                          .arg(shape.blurRadius)
                          .arg(shape.color.rgba(), 8, 16, QLatin1Char('0'))
                          .arg(devicePixelRatio);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;

  // A rounded rectangle whose straight sides are long enough that the middle of each side is
  // blurred as an endless edge, surrounded by the blur's reach.
  const int reach = qRound(shadowReach(shape) * devicePixelRatio);
  const int side = qRound((2 * patchMargin(shape) + 1) * devicePixelRatio);
  QImage mask(side, side, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const qreal radius = shape.cornerRadius * devicePixelRatio;
    painter.drawRoundedRect(QRectF(reach, reach, side - 2 * reach, side - 2 * reach), radius, radius);
  }
  std::vector<int> alpha(static_cast<size_t>(side) * static_cast<size_t>(side));
  for (int y = 0; y < side; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < side; ++x) alpha[static_cast<size_t>(y * side + x)] = qAlpha(row[x]);
  }
  const int radius = std::max(1, qRound(boxRadius(shape) * devicePixelRatio));
  for (int pass = 0; pass < kBlurPasses; ++pass) {
    boxBlurPass(alpha, side, side, side, 1, radius);
    boxBlurPass(alpha, side, side, 1, side, radius);
  }
  QImage shadow(side, side, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
    for (int x = 0; x < side; ++x) {
      // The blurred coverage scales the colour's own alpha: at alpha 40, coverage 255 gives 40 and
      // 128 gives 20.
      const int a = alpha[static_cast<size_t>(y * side + x)] * shape.color.alpha() / 255;
      row[x] = qPremultiply(qRgba(shape.color.red(), shape.color.green(), shape.color.blue(), a));
    }
  }
  pixmap = QPixmap::fromImage(shadow);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

void CardShadowEffect::draw(QPainter* painter) {
  const QRect card = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
  if (!card.isEmpty()) {
    const int reach = shadowReach(shape_);
    const QRect target = card.translated(shape_.offset).adjusted(-reach, -reach, reach, reach);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QPixmap patch = ninePatch(shape_, ratio);
    const int margin = patchMargin(shape_);
    // A card smaller than two corners squeezes them rather than laying them over each other.
    const int horizontal = std::min(margin, target.width() / 2);
    // With a margin of 34 and a reach of 9, a card 20 high has a target 38 high, so its corners
    // get 19 each.
    const int vertical = std::min(margin, target.height() / 2);
    qDrawBorderPixmap(painter, target, QMargins(horizontal, vertical, horizontal, vertical), patch, patch.rect(),
                      QMargins(margin, margin, margin, margin));
  }
  // Painted last, so that the card covers the shadow beneath it.
  drawSource(painter);
}

}  // namespace brumelo
