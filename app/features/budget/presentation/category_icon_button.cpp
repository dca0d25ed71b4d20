/*
 * Paints a category icon of fixed size as a button, with an outline when it has the focus or can
 * be pressed under the mouse.
 */
#include "features/budget/presentation/category_icon_button.h"

#include <QPainter>
#include <QPainterPath>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/category_icon.h"

namespace brumelo {

CategoryIconButton::CategoryIconButton(QString iconName, int side, qreal radius, bool boxed, QWidget* parent)
    : QAbstractButton(parent), iconName_(std::move(iconName)), side_(side), radius_(radius), boxed_(boxed) {
  setFixedSize(side, side);
  setFocusPolicy(Qt::StrongFocus);
  // Repaints when the mouse enters or leaves, which the underMouse() test in paintEvent() relies
  // on.
  setAttribute(Qt::WA_Hover);
}

void CategoryIconButton::setIconName(const QString& iconName) {
  if (iconName_ == iconName) return;
  iconName_ = iconName;
  update();
}

void CategoryIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppTheme& theme = AppTheme::active();
  // The inset leaves room for the 2 wide outline, half of which lies outside the path: with a side
  // of 44 the box runs from 1 to 43 and the outline from 0 to 44.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath path;
  path.addRoundedRect(box, radius_, radius_);
  if (boxed_) {
    painter.fillPath(path, theme.colorScheme().surfaceContainerHighest);
    QColor border = AppColors::of(this).border();
    border.setAlphaF(0.3);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
    CategoryIcon::paint(painter, box, iconName_, 24, false, std::nullopt, std::nullopt, theme.brightness());
  } else {
    CategoryIcon::paint(painter, box, iconName_, 24, true, box.width(), radius_, theme.brightness());
  }
  // The owner marks a changeable icon by its pointing hand cursor; without it, hovering shows no
  // outline.
  if (hasFocus() || (underMouse() && isEnabled() && cursor().shape() == Qt::PointingHandCursor)) {
    painter.setPen(QPen(theme.colorScheme().primary, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  }
}

}  // namespace brumelo

#include "moc_category_icon_button.cpp"
