#pragma once
// A thin painted bar filled to a fraction (held between 0 and 1) in one colour on a track.
#include <QColor>
#include <QWidget>

namespace brumelo {

class StatsProgressBar : public QWidget {
  Q_OBJECT
 public:
  StatsProgressBar(double fraction, const QColor& color, const QColor& track, int height, qreal radius,
                   QWidget* parent = nullptr);
  QSize sizeHint() const override { return {80, height_}; }
  QSize minimumSizeHint() const override { return {24, height_}; }
  double fraction() const { return fraction_; }
  const QColor& color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double fraction_;
  QColor color_;
  QColor track_;
  int height_;
  qreal radius_;
};

}  // namespace brumelo
