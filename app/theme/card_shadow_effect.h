#pragma once
// The soft shadow under a card: a rounded rectangle, blurred once and kept, drawn in nine pieces
// around the card, which then paints itself straight onto the window. A drop-shadow effect of
// Qt's renders the card into a picture and blurs it again on every repaint, which made a window
// full of cards slow to draw.
#include <QColor>
#include <QGraphicsEffect>
#include <QPixmap>

#include "theme/theme_metrics.h"

namespace brumelo {

class CardShadowEffect : public QGraphicsEffect {
  Q_OBJECT

 public:
  struct Shape {
    int cornerRadius = Metrics::radiusLarge;  // the card's own corner radius
    int blurRadius = 8;                       // how far the shadow fades out past the card's edge
    QPoint offset{0, 1};
    QColor color{0, 0, 0, 40};
    bool operator==(const Shape&) const = default;
  };

  explicit CardShadowEffect(Shape shape, QObject* parent = nullptr);

  const Shape& shape() const { return shape_; }
  QRectF boundingRectFor(const QRectF& rect) const override;

  // The blurred rounded rectangle the shadow is cut from, at `devicePixelRatio`: its corners and
  // edges are the shadow's, its middle row and column stretch along the card's sides.
  static QPixmap ninePatch(const Shape& shape, qreal devicePixelRatio);
  // How far each corner piece of the nine reaches into the picture, in logical pixels.
  static int patchMargin(const Shape& shape);

 protected:
  void draw(QPainter* painter) override;

 private:
  Shape shape_;
};

}  // namespace brumelo
