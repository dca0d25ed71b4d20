#pragma once
// A rounded box of child widgets that acts as one button: the mouse and the keyboard (Space,
// Enter) click it, and it shows hover and focus. The budget screens' cards and rows build on it.
#include <QAbstractButton>
#include <QColor>

namespace brumelo {

class BudgetClickCard : public QAbstractButton {
  Q_OBJECT

 public:
  explicit BudgetClickCard(QWidget* parent = nullptr);

  void setFill(const QColor& fill) {
    fill_ = fill;
    update();
  }
  void setBorder(const QColor& border) {
    border_ = border;
    update();
  }
  void setRadius(qreal radius) {
    radius_ = radius;
    update();
  }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QColor fill_ = Qt::transparent;
  QColor border_ = Qt::transparent;
  qreal radius_ = 12;
};

}  // namespace brumelo
