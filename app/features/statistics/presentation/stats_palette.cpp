/*
 * Fills in the four colours that depend on the theme; the others keep their defaults from the
 * struct in both light and dark. Each call returns a fresh copy, so a stored palette does not
 * follow a later theme change.
 */
#include "features/statistics/presentation/stats_palette.h"

#include <QLabel>

#include "theme/app_colors.h"
#include "widgets/plain_label.h"

namespace brumelo {

StatsPalette StatsPalette::of(const QWidget* context) {
  const bool dark = AppColors::of(context).isDark();
  StatsPalette palette;
  palette.textSecondary = QColor::fromRgba(dark ? 0xFFA0A0A0 : 0xFF5A7C79);
  palette.textPrimary = QColor::fromRgba(dark ? 0xFFFFFFFF : 0xFF111817);
  palette.border = QColor::fromRgba(dark ? 0xFF334155 : 0xFFF1F5F9);
  palette.surface = QColor::fromRgba(dark ? 0xFF1E1E1E : 0xFFFFFFFF);
  return palette;
}

QColor withOpacity(QColor color, double opacity) {
  // Replaces the alpha instead of multiplying it, so an already translucent colour loses its old
  // value.
  color.setAlphaF(static_cast<float>(opacity));
  return color;
}

QLabel* makeStatsLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
  return makePlainLabel(text, pixelSize, weight, color.isValid() ? color : StatsPalette::of(parent).textPrimary,
                        parent);
}

}  // namespace brumelo
