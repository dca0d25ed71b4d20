// The tests' words for where the focus is, which a failed expectation prints: with the focus lost
// they say so, and the case fails alone instead of the whole program.
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/event_loop.h"
#include "support/tab_chain.h"

namespace brumelo {
namespace {

TEST(FocusDescriptionTest, SaysWhatHasTheFocusOrThatNothingHasIt) {
  {
    QWidget page;
    auto* button = new QPushButton(QStringLiteral("저장"), &page);
    button->setObjectName(QStringLiteral("saveButton"));
    test::showActive(&page);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), button);
    EXPECT_EQ(test::describeFocus(), "QPushButton 'saveButton' (저장)");
  }
  test::nextTurn();
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(test::describeFocus(), "(no focus)");
  EXPECT_EQ(test::accessibleNameOf(QApplication::focusWidget()), "");
}

}  // namespace
}  // namespace brumelo
