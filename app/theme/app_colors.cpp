/*
 * Gives the drawing colours of a light and a dark set, each a single shared object that holds
 * nothing but its brightness. The getters, apart from success, choose between two constants by
 * that brightness, so no colour is stored and no order of calls matters.
 */
#include "theme/app_colors.h"

#include "theme/app_theme.h"

namespace brumelo {

const AppColors& AppColors::light() {
  static const AppColors colors(Brightness::light);
  return colors;
}

const AppColors& AppColors::dark() {
  static const AppColors colors(Brightness::dark);
  return colors;
}

const AppColors& AppColors::forBrightness(Brightness brightness) {
  return brightness == Brightness::dark ? dark() : light();
}

// Looks up the theme at the moment of the call and ignores the argument. A reference kept across a
// theme switch still gives the old set's colours.
const AppColors& AppColors::of(const QWidget* /*context*/) { return forBrightness(AppTheme::active().brightness()); }

QColor AppColors::textPrimary() const { return pick(0xFF111817, 0xFFFFFFFF); }
QColor AppColors::textSecondary() const { return pick(0xFF5A7C79, 0xFFA0A0A0); }
QColor AppColors::textTertiary() const { return pick(0xFF64748B, 0xFF9CA3AF); }
QColor AppColors::cardBackground() const { return pick(0xFFFFFFFF, 0xFF1E1E1E); }
// One green for both themes.
QColor AppColors::success() const { return QColor::fromRgba(0xFF4CAF50); }
QColor AppColors::border() const { return pick(0xFFF1F5F9, 0xFF334155); }
QColor AppColors::panelBorder() const { return pick(0xFFE2E8F0, 0xFF374151); }
QColor AppColors::panelBackground() const { return pick(0xFFF8FAFC, 0xFF2A2A2A); }
QColor AppColors::warningBorder() const { return pick(0xFFFEF3C7, 0xFF78350F); }
QColor AppColors::warningBackground() const { return pick(0xFFFFFBEB, 0xFF422006); }
// 30 % of 0xFF is 76.5, stored as 0x4D.
QColor AppColors::dividerLight() const { return pick(0x4DE2E8F0, 0x4D475569); }
QColor AppColors::tipFill() const { return pick(0xFFFFF8E1, 0xFF3D2E0A); }
QColor AppColors::tipBorder() const { return pick(0xFFFFE082, 0xFF8A6A12); }
QColor AppColors::tipText() const { return pick(0xFF8D6E00, 0xFFFFD54F); }

}  // namespace brumelo
