#pragma once
// A small painted mark in one colour for legends and rows: a dot, a square or a bar, filled or
// only outlined (a dashed series' legend).
#include <QColor>
#include <QWidget>

namespace brumelo {

class ColorMark : public QWidget {
  Q_OBJECT
 public:
  // `radius` rounds the corners (half the side gives a dot).
  ColorMark(const QColor& color, QSize size, qreal radius, QWidget* parent = nullptr, bool outlined = false);
  static ColorMark* dot(const QColor& color, int diameter, QWidget* parent) {
    return new ColorMark(color, {diameter, diameter}, diameter / 2.0, parent);
  }
  const QColor& color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
  qreal radius_;
  bool outlined_;
};

}  // namespace brumelo
