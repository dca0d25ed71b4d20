#pragma once
// A thin bar filled from the left to a fraction of its width (held between 0 and 1) in one colour
// over a track: a category's share, a budget's use.
//
//   new FillBar(share, color, {.track = withOpacity(color, 0.2), .clipped = true}, row);
#include <QColor>
#include <QWidget>

namespace brumelo {

class FillBar : public QWidget {
  Q_OBJECT
 public:
  struct Look {
    int height = 6;
    qreal radius = 3;
    QColor track;  // invalid: the theme's panel border
    // The fill is cut out of the track's rounded shape (a short fill ends square) instead of being
    // a rounded bar of its own.
    bool clipped = false;
  };

  FillBar(double fraction, const QColor& color, const Look& look, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {80, look_.height}; }
  QSize minimumSizeHint() const override { return {24, look_.height}; }
  double fraction() const { return fraction_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double fraction_;
  QColor color_;
  Look look_;
};

}  // namespace brumelo
