#include "widgets/click_card.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include "widgets/accessible_role.h"
#include "widgets/focus_ring.h"

namespace brumelo {
namespace {

// A chosen-or-not card as a page tab or an option: its role, its chosen state, and one action
// that presses it.
class ChoiceCardAccessible : public PressableAccessible {
 public:
  explicit ChoiceCardAccessible(ClickCard* card) : PressableAccessible(card, QAccessible::Button) {}

  // Read when asked: the interface may be made before the card's constructor has set its choice.
  QAccessible::Role role() const override {
    switch (card()->choice()) {
      case ClickCard::Choice::pageTab:
        return QAccessible::PageTab;
      case ClickCard::Choice::option:
        return QAccessible::RadioButton;
      case ClickCard::Choice::none:
        break;
    }
    return QAccessible::Button;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && card()->accessibleName().isEmpty() && !card()->text().isEmpty()) {
      return card()->text();
    }
    // A card's tooltip often says its name again (for where the card cuts it): read as its
    // description, it would only repeat it.
    if (t == QAccessible::Description) {
      const QString description = QAccessibleWidget::text(t);
      return description == text(QAccessible::Name) ? QString() : description;
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (card()->choice() == ClickCard::Choice::none) return state;
    if (card()->choice() == ClickCard::Choice::pageTab) {
      state.selectable = true;
      state.selected = card()->isChosen();
    } else {
      state.checkable = true;
      state.checked = card()->isChosen();
    }
    return state;
  }

 private:
  ClickCard* card() const { return static_cast<ClickCard*>(widget()); }
};

QAccessibleInterface* choiceCardFactory(const QString& /*className*/, QObject* object) {
  auto* card = qobject_cast<ClickCard*>(object);
  return card != nullptr ? new ChoiceCardAccessible(card) : nullptr;
}

}  // namespace

ClickCard::ClickCard(const QString& accessibleName, QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The card paints its own fill. Its labels are page text: as a button it would hand them the
  // button role, so they would draw in ButtonText and a colour set on a label's WindowText (a red
  // overrun, an orange total) would never show.
  setBackgroundRole(QPalette::Window);
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&choiceCardFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  if (!accessibleName.isEmpty()) setAccessibleName(accessibleName);
}

void ClickCard::setFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void ClickCard::setChosen(bool chosen) {
  if (chosen == chosen_) return;
  chosen_ = chosen;
  update();
  if (choice_ == Choice::none) return;
  QAccessible::State changed;
  if (choice_ == Choice::pageTab) {
    changed.selected = true;
  } else {
    changed.checked = true;
  }
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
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

#include "moc_click_card.cpp"
