/*
 * Paints a rounded fill, an optional icon and one line of text, with no child widgets. The size
 * hint and the painting use the same font, padding and icon gap, so a change to one has to be made
 * in the other or the text no longer fits.
 */
#include "features/statistics/presentation/pill_label.h"

#include <QFontMetrics>
#include <QPainter>

#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kPillPadX = Metrics::spaceS;
constexpr int kPillPadY = Metrics::spaceXs;
constexpr int kPillIcon = 14;

QFont pillFont() { return AppTheme::font(Metrics::textCaption, QFont::DemiBold); }

}  // namespace

PillLabel::PillLabel(const QString& text, const QColor& textColor, const QColor& fill, int radius, QWidget* parent)
    : QWidget(parent), text_(text), textColor_(textColor), fill_(fill), radius_(radius) {
  // The text is painted, not held by a label, so assistive tools need it as the accessible name.
  setAccessibleName(text);
  // Fixed in both directions makes a layout give the pill exactly its size hint.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillLabel::setIcon(const QString& iconName) {
  icon_ = iconName;
  // The icon widens the size hint, so the layout has to ask for it again; update() alone would
  // repaint at the old width.
  updateGeometry();
  update();
}

QSize PillLabel::sizeHint() const {
  const QFontMetrics metrics(pillFont());
  const int iconWidth = icon_.isEmpty() ? 0 : kPillIcon + Metrics::spaceXs;
  // The taller of text and icon sets the height: a 12 px line still leaves room for the 14 px
  // icon.
  return {kPillPadX * 2 + iconWidth + metrics.horizontalAdvance(text_),
          kPillPadY * 2 + std::max(metrics.height(), kPillIcon)};
}

void PillLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill_);
  painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
  QRectF area = QRectF(rect()).adjusted(kPillPadX, 0, -kPillPadX, 0);
  if (!icon_.isEmpty()) {
    MaterialIcons::instance().paint(painter,
                                    QRectF(area.left(), area.center().y() - kPillIcon / 2.0, kPillIcon, kPillIcon),
                                    icon_, textColor_, kPillIcon);
    // The text starts after the icon and its gap, the same width that sizeHint() added.
    area.setLeft(area.left() + kPillIcon + Metrics::spaceXs);
  }
  painter.setFont(pillFont());
  painter.setPen(textColor_);
  painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, text_);
}

}  // namespace brumelo

#include "moc_pill_label.cpp"
