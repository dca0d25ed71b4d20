#include "widgets/click_card.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace brumelo
