/*
 * Paints the box in layers, fill, then a hover or press tint, then at most one outline, while
 * QAbstractButton keeps the pressed state and emits the clicks. Its size follows the child layout
 * once one is set.
 */
#include "features/budget/presentation/budget_click_card.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include "theme/app_theme.h"

namespace brumelo {

BudgetClickCard::BudgetClickCard(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize BudgetClickCard::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(100, 40); }
QSize BudgetClickCard::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(40, 40); }

void BudgetClickCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts a one-pixel outline on whole pixels and inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, radius_, radius_);
  painter.fillPath(path, fill_);
  const QColor primary = AppTheme::active().colorScheme().primary;
  if (underMouse() || isDown()) {
    QColor hover = primary;
    hover.setAlphaF(isDown() ? 0.12 : 0.06);
    painter.fillPath(path, hover);
  }
  // The focus ring takes the border's place; with neither, nothing is stroked.
  if (hasFocus()) {
    painter.setPen(QPen(primary, 2));
  } else if (border_.alpha() > 0) {
    painter.setPen(QPen(border_, 1));
  } else {
    return;
  }
  painter.drawPath(path);
}

void BudgetClickCard::keyPressEvent(QKeyEvent* event) {
  // QAbstractButton clicks on Space by itself, so only Return and keypad Enter are added.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace brumelo
