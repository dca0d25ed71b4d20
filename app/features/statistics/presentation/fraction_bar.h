#pragma once
// A thin rounded bar filled to a share of its width in one colour over a faint track of the same
// colour: a category's share of the spending.
#include <QColor>
#include <QWidget>

namespace brumelo {

class FractionBar : public QWidget {
  Q_OBJECT

 public:
  // `fraction` is clamped to 0 to 1.
  FractionBar(double fraction, const QColor& color, QWidget* parent = nullptr);
  double fraction() const { return fraction_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double fraction_;
  QColor color_;
};

}  // namespace brumelo
