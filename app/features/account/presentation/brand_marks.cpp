/*
 * Draws the letter marks with a painter on a transparent pixmap, so that they need no image files.
 */
#include "features/account/presentation/brand_marks.h"

#include <QPainter>
#include <QPainterPath>

#include "features/account/presentation/session_screen_parts.h"
#include "theme/app_theme.h"

namespace brumelo {

QPixmap appIconMark(int side, int cornerRadius, qreal devicePixelRatio) {
  // `side` is in logical pixels: a side of 96 at a ratio of 2 gives a pixmap of 192 x 192, on
  // which the square still measures 96 and the letter is set at 48.
  QPixmap pixmap(QSize(side, side) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath square;
  square.addRoundedRect(QRectF(0, 0, side, side), cornerRadius, cornerRadius);
  painter.fillPath(square, session_colors::kTeal);
  painter.setPen(Qt::white);
  painter.setFont(AppTheme::font(side / 2, QFont::Bold));
  painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QStringLiteral("B"));
  return pixmap;
}

QIcon letterMark(QChar letter, const QColor& color, int size) {
  // No pixel ratio is applied here, so `size` counts the pixmap's own pixels, and the font is as
  // large as the whole square.
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(color);
  painter.setFont(AppTheme::font(size, QFont::Black));
  painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString(letter));
  return QIcon(pixmap);
}

}  // namespace brumelo
