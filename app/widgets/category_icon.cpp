/*
 * Draws a category's glyph, alone or on a rounded square, through one static paint that serves
 * both the widget and the pixmap behind icon(). The name and the brightness are looked up at each
 * paint, so a widget takes up a new theme at its next repaint, while a QIcon keeps the colours it
 * was made with. Sizes not given are derived in a chain: the glyph's size gives the square's side,
 * and the side gives the corner radius.
 */
#include "widgets/category_icon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "shared/category_icons.h"
#include "theme/app_theme.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

qreal backgroundSide(qreal size, std::optional<qreal> backgroundSize) { return backgroundSize.value_or(size * 2.5); }

}  // namespace

CategoryIcon::CategoryIcon(QString iconName, qreal size, bool showBackground, std::optional<qreal> backgroundSize,
                           std::optional<qreal> borderRadius, QWidget* parent)
    : QWidget(parent),
      iconName_(std::move(iconName)),
      size_(size),
      showBackground_(showBackground),
      backgroundSize_(backgroundSize),
      borderRadius_(borderRadius) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TranslucentBackground);
}

// A repaint is enough, with no new layout, because the size hint does not depend on the name.
void CategoryIcon::setIconName(const QString& iconName) {
  if (iconName == iconName_) return;
  iconName_ = iconName;
  update();
}

qreal CategoryIcon::side() const { return showBackground_ ? backgroundSide(size_, backgroundSize_) : size_; }

qreal CategoryIcon::cornerRadius() const { return borderRadius_.value_or(side() * 0.3); }

QSize CategoryIcon::sizeHint() const {
  // Rounded up so that a fractional side is not cut: a glyph of 15 on its default square has a
  // side of 37.5 and asks for 38.
  const int s = static_cast<int>(std::ceil(side()));
  return {s, s};
}

void CategoryIcon::paint(QPainter& painter, const QRectF& area, const QString& iconName, qreal size,
                         bool showBackground, std::optional<qreal> backgroundSize, std::optional<qreal> borderRadius,
                         Brightness brightness) {
  const CategoryIconData& entry = CategoryIcons::resolve(iconName);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  if (showBackground) {
    const qreal side = backgroundSide(size, backgroundSize);
    const qreal radius = borderRadius.value_or(side * 0.3);
    QRectF square(0, 0, side, side);
    square.moveCenter(area.center());
    QPainterPath path;
    path.addRoundedRect(square, radius, radius);
    painter.fillPath(path, entry.background(brightness));
  }
  QRectF glyph(0, 0, size, size);
  glyph.moveCenter(area.center());
  MaterialIcons::instance().paint(painter, glyph, entry.name, entry.foreground, size);
  painter.restore();
}

QIcon CategoryIcon::icon(const QString& iconName, int size, bool showBackground) {
  const qreal side = showBackground ? backgroundSide(size, std::nullopt) : size;
  const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
  // The pixmap is sized in device pixels but painted in logical ones: size 18 with a background
  // has a side of 45, so a ratio of 2 makes 90 × 90 pixels.
  QPixmap pixmap(QSizeF(side * ratio, side * ratio).toSize());
  pixmap.setDevicePixelRatio(ratio);
  // A new QPixmap's contents are undefined, and the glyph does not cover the whole area.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  paint(painter, QRectF(0, 0, side, side), iconName, size, showBackground, std::nullopt, std::nullopt,
        AppTheme::active().brightness());
  painter.end();
  return QIcon(pixmap);
}

void CategoryIcon::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), iconName_, size_, showBackground_, backgroundSize_, borderRadius_,
        AppTheme::active().brightness());
}

CategoryIconSmall::CategoryIconSmall(QString iconName, qreal size, QWidget* parent)
    : CategoryIcon(std::move(iconName), size, false, std::nullopt, std::nullopt, parent) {}

// Both values replace derived ones: 16 × 2.5 would give a side of 40, and 32 × 0.3 a radius of
// 9.6.
CategoryIconWithBackground::CategoryIconWithBackground(QString iconName, QWidget* parent)
    : CategoryIcon(std::move(iconName), 16, true, 32, 8, parent) {}

}  // namespace brumelo

#include "moc_category_icon.cpp"
