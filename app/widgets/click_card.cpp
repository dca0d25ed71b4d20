#include "widgets/click_card.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include "widgets/focus_ring.h"

namespace brumelo {

ClickCard::ClickCard(const QString& accessibleName, QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The card paints its own fill. Its labels are page text: as a button it would hand them the
  // button role, so they would draw in ButtonText and a colour set on a label's WindowText (a red
  // overrun, an orange total) would never show.
  setBackgroundRole(QPalette::Window);
  if (!accessibleName.isEmpty()) setAccessibleName(accessibleName);
}

void ClickCard::setFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void ClickCard::setBorder(const QColor& border, qreal width) {
  border_ = border;
  borderWidth_ = width;
  update();
}

void ClickCard::setRadius(qreal radius) {
  radius_ = radius;
  update();
}

QSize ClickCard::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(100, Metrics::iconButton); }
QSize ClickCard::minimumSizeHint() const {
  return layout() ? layout()->minimumSize() : QSize(Metrics::iconButton, Metrics::iconButton);
}

void ClickCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, radius_, radius_);
  painter.fillPath(path, fill_);
  if (underMouse() || isDown()) paintHoverWash(painter, path, isDown());
  if (hasFocus()) {
    paintFocusRing(painter, QRectF(rect()), radius_);
  } else if (border_.alpha() > 0) {
    QPainterPath inside;
    const qreal inset = borderWidth_ / 2;
    inside.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
    painter.setPen(QPen(border_, borderWidth_));
    painter.drawPath(inside);
  }
}

// Enter that a button inside the card passed on (a plain button takes only Space) presses that
// button, not the card: a row's delete button deletes, it does not open the row.
void ClickCard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    auto* inner = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (inner && inner != this && isAncestorOf(inner)) {
      if (inner->isEnabled()) inner->click();
    } else {
      click();
    }
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace brumelo
