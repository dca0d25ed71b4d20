#include "widgets/empty_state.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

#include "theme/app_colors.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

// The colour of the icon's most opaque pixel: the glyph's own, away from its smoothed edges.
QColor glyphColor(const QLabel* icon) {
  const QImage image = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  QColor best(Qt::transparent);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.alpha() > best.alpha()) best = pixel;
    }
  }
  best.setAlpha(255);
  return best;
}

class EmptyStateTest : public ::testing::Test {
 protected:
  EmptyStateTest() { AppTheme::apply(AppTheme::lightTheme()); }
  ~EmptyStateTest() override { AppTheme::apply(AppTheme::lightTheme()); }
};

// The icon is drawn in the theme's secondary colour when built and again when the theme is switched
// while it is shown, either way.
TEST_F(EmptyStateTest, TheIconFollowsAThemeSwitchedWhileShown) {
  QWidget page;
  auto* empty = new EmptyState(QStringLiteral("search_off"), QStringLiteral("검색 결과가 없습니다"), {}, &page);
  page.show();
  const QRgb light = AppColors::light().textSecondary().rgb();
  const QRgb dark = AppColors::dark().textSecondary().rgb();
  ASSERT_NE(light, dark);
  EXPECT_EQ(glyphColor(empty->iconLabel()).rgb(), light);

  AppTheme::apply(AppTheme::darkTheme());
  EXPECT_EQ(glyphColor(empty->iconLabel()).rgb(), dark);
  AppTheme::apply(AppTheme::lightTheme());
  EXPECT_EQ(glyphColor(empty->iconLabel()).rgb(), light);
  EXPECT_EQ(empty->titleLabel()->text(), "검색 결과가 없습니다");
  EXPECT_EQ(empty->hintLabel(), nullptr);
}

}  // namespace
}  // namespace brumelo
