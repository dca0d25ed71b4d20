#include "theme/card_shadow_effect.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QImage>
#include <QWidget>

#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"

namespace brumelo {
namespace {

// A card on a plain page, drawn as the window draws it.
struct CardOnPage {
  CardOnPage() {
    AppTheme::apply(AppTheme::lightTheme());
    page.setFixedSize(240, 200);
    page.setAutoFillBackground(true);
    page.setStyleSheet(QStringLiteral("background: white;"));
    card = new QFrame(&page);
    setStyleRole(card, StyleRole::card);
    card->setGeometry(60, 50, 120, 90);
  }
  QImage draw() { return page.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  QWidget page;
  QFrame* card = nullptr;
};

int darkness(const QImage& image, int x, int y) { return 255 - qGray(image.pixel(x, y)); }

TEST(CardShadowEffectTest, TheShadowFadesOutAroundTheCardAndIsHeaviestBelowIt) {
  CardOnPage scene;
  ASSERT_TRUE(qobject_cast<CardShadowEffect*>(scene.card->graphicsEffect()));
  const QImage image = scene.draw();
  const QRect card = scene.card->geometry();
  const int middleX = card.center().x();
  const int middleY = card.center().y();
  // Just outside each side there is shadow, darker below (the light falls from above), and it is
  // gone a blur's width further out.
  const int below = darkness(image, middleX, card.bottom() + 2);
  const int above = darkness(image, middleX, card.top() - 2);
  const int left = darkness(image, card.left() - 2, middleY);
  const int right = darkness(image, card.right() + 2, middleY);
  EXPECT_GT(above, 0);
  EXPECT_GT(below, above);
  EXPECT_GT(left, 0);
  EXPECT_NEAR(left, right, 1);
  EXPECT_LE(below, 40);  // never darker than the shadow's own colour
  for (const QPoint far : {QPoint(middleX, card.bottom() + 14), QPoint(card.right() + 14, middleY),
                           QPoint(card.left() - 14, card.top() - 14)}) {
    EXPECT_EQ(darkness(image, far.x(), far.y()), 0) << far.x() << "," << far.y();
  }
  // The card paints itself as it would without a shadow: nothing is drawn over it.
  scene.card->setGraphicsEffect(nullptr);
  const QImage bare = scene.draw();
  const int corner = Metrics::radiusLarge;
  for (const QRect band : {card.adjusted(corner, 0, -corner, 0), card.adjusted(0, corner, 0, -corner)}) {
    EXPECT_EQ(image.copy(band), bare.copy(band));
  }
}

TEST(CardShadowEffectTest, TheBlurIsMadeOncePerScale) {
  const CardShadowEffect::Shape shape;
  const QPixmap first = CardShadowEffect::ninePatch(shape, 1.0);
  EXPECT_EQ(CardShadowEffect::ninePatch(shape, 1.0).cacheKey(), first.cacheKey());
  const QPixmap doubled = CardShadowEffect::ninePatch(shape, 2.0);
  EXPECT_NE(doubled.cacheKey(), first.cacheKey());
  EXPECT_EQ(doubled.deviceIndependentSize(), first.deviceIndependentSize());
  EXPECT_EQ(first.width(), 2 * CardShadowEffect::patchMargin(shape) + 1);
}

}  // namespace
}  // namespace brumelo
