#include "widgets/click_card.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "support/look_checks.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

// A card is one button to the keyboard: Tab reaches it, Enter, the keypad's Enter and Space run it.
TEST(ClickCardTest, TheKeyboardReachesAndRunsIt) {
  QWidget page;
  auto* card = new ClickCard(QStringLiteral("월 예산"), &page);
  page.show();
  EXPECT_EQ(card->accessibleName(), "월 예산");
  EXPECT_TRUE(card->focusPolicy() & Qt::TabFocus);
  QSignalSpy clicks(card, &ClickCard::clicked);
  card->setFocus();
  QTest::keyClick(card, Qt::Key_Return);
  QTest::keyClick(card, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(card, Qt::Key_Space);
  QTest::mouseClick(card, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 4);
  QTest::keyClick(card, Qt::Key_A);
  EXPECT_EQ(clicks.count(), 4);
}

// A label on a card shows the colour set on it (a red overrun, an orange total), in both themes:
// the card is a button, yet its labels draw as page text, not as button text.
TEST(ClickCardTest, ItsLabelsShowTheColourSetOnThem) {
  for (const AppTheme* theme : {&AppTheme::lightTheme(), &AppTheme::darkTheme()}) {
    AppTheme::apply(*theme);
    QWidget page;
    auto* card = new ClickCard(QStringLiteral("card"), &page);
    auto* label = new QLabel(QStringLiteral("-30,000 over"), card);
    QFont font = AppTheme::font(20, QFont::Bold);
    label->setFont(font);
    const QColor red = QColor::fromRgb(0xF4, 0x43, 0x36);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, red);
    label->setPalette(palette);
    label->adjustSize();
    card->resize(label->size());
    page.show();
    EXPECT_TRUE(test::drawsColour(label, red)) << theme->isDark();
  }
  AppTheme::apply(AppTheme::lightTheme());
}

}  // namespace
}  // namespace brumelo
