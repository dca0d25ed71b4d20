// An option row of the table's filters and the search sheets shows the keyboard focus also while
// the pointer rests on it, where the hover's fill alone would look the same with and without it.
#include "features/expense/presentation/choice_row_button.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/event_loop.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

TEST(ChoiceRowButtonTest, TheFocusShowsUnderThePointer) {
  AppTheme::apply(AppTheme::lightTheme());
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* row = new ChoiceRowButton(QStringLiteral("By store"), ChoiceRowButton::Lead::sortArrow, &window);
  auto* other = new ChoiceRowButton(QStringLiteral("By date"), ChoiceRowButton::Lead::sortArrow, &window);
  column->addWidget(row);
  column->addWidget(other);
  window.resize(240, 100);
  test::showActive(&window);
  QTest::mouseMove(row, row->rect().center());
  test::nextTurn();
  ASSERT_TRUE(row->underMouse());
  other->setFocus(Qt::TabFocusReason);
  test::nextTurn();
  const QImage hovered = row->grab().toImage();
  row->setFocus(Qt::TabFocusReason);
  test::nextTurn();
  EXPECT_NE(row->grab().toImage(), hovered);
}

}  // namespace
}  // namespace brumelo
