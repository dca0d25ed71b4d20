/*
 * Paints a checkable button as a track with a knob, reading the checked, focus and enabled states
 * at each paint; the toggling itself is left to QAbstractButton.
 */
#include "widgets/toggle_switch.h"

#include <QPainter>

#include "theme/app_colors.h"
#include "theme/app_theme.h"

namespace brumelo {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppTheme& theme = AppTheme::active();
  // At the hinted 40 by 22 the track is 38 by 20 with a radius of 10.
  const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
  const qreal radius = track.height() / 2;
  const QColor on = theme.colorScheme().primary;
  const QColor off = AppColors::of(this).panelBorder();
  painter.setPen(Qt::NoPen);
  painter.setBrush(isChecked() ? on : off);
  painter.drawRoundedRect(track, radius, radius);
  const qreal knob = track.height() - 4;
  // The knob keeps 2 points from the track's edge. At the hinted size it is 16 wide and its left
  // side stands at 3 when off and at 21 when on.
  const qreal x = isChecked() ? track.right() - knob - 2 : track.left() + 2;
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(on, 1.5));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1, radius + 1);
  }
  // A translucent white veil over the finished drawing pales every part alike.
  if (!isEnabled()) painter.fillRect(rect(), QColor(255, 255, 255, 80));
}

}  // namespace brumelo

#include "moc_toggle_switch.cpp"
