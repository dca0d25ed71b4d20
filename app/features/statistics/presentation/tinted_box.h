#pragma once
// A rounded box painted in a fill and an optional border, for the statistics tab's notes, verdicts
// and the month label; its children are laid out inside as in any frame.
#include <QColor>
#include <QFrame>

namespace brumelo {

class TintedBox : public QFrame {
  Q_OBJECT
 public:
  TintedBox(const QColor& fill, const QColor& border, qreal radius, QWidget* parent = nullptr);
  const QColor& fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
  QColor border_;
  qreal radius_;
};

}  // namespace brumelo
