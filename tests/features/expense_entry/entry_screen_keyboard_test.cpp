// The entry screen walked with the keyboard as a new user would: every Tab stop is a shown, named
// control that shows the focus, in reading order, and the screen's keys work from each stop.
#include <QCheckBox>

#include "features/expense_entry/entry_screen_fixture.h"
#include "support/reader_checks.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

using test::EntryScreenTest;
using test::nextTurn;

class EntryScreenKeyboardTest : public EntryScreenTest {
 protected:
  EntryScreenKeyboardTest() { AppTheme::apply(AppTheme::lightTheme()); }

  // The object names of the stops, in Tab order.
  static QStringList objectNames(const test::TabWalk& walk) {
    QStringList names;
    for (const auto& stop : walk.stops) names << (stop ? stop->objectName() : QString());
    return names;
  }
};

// The two boxes ticked by a screen reader's Toggle reach the form: the saved row is excluded from
// the total and registered as a fixed expense.
TEST_F(EntryScreenKeyboardTest, BoxesToggledByAReaderAreSaved) {
  open();
  fillForm();
  ASSERT_TRUE(test::toggleAsReader(find<QCheckBox>("excludedCheckBox")));
  ASSERT_TRUE(test::toggleAsReader(find<QCheckBox>("fixedExpenseCheckBox")));
  nextTurn();
  ASSERT_NE(ready(), nullptr);
  EXPECT_TRUE(ready()->isExcludedFromBudget);
  EXPECT_TRUE(ready()->registerAsFixedExpense);
  EXPECT_TRUE(find<QCheckBox>("excludedCheckBox")->isChecked());
  save();
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_TRUE(rows()[0].isExcludedFromBudget);
  EXPECT_TRUE(rows()[0].isFixedExpense);
}

TEST_F(EntryScreenKeyboardTest, TabReachesEveryControlInReadingOrder) {
  const QStringList form = {"dateButton", "categoryDropdown", "amountField",          "installmentChip",
                            "storeField", "memoField",        "fixedExpenseCheckBox", "excludedCheckBox"};
  open();
  test::showActive(&window);
  fillForm();
  test::TabWalk walk = test::walkTabChain(screen);
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
  EXPECT_EQ(objectNames(walk), QStringList({"closeButton", "saveButton"}) + form);

  // A looked-at row: Delete joins the bar; Tab passes every field without starting to edit; a
  // single payment has no month choice, and the two boxes wait for editing.
  view(insert("Cafe", 5000));
  test::showActive(&window);
  walk = test::walkTabChain(screen);
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
  EXPECT_EQ(objectNames(walk), QStringList({"closeButton", "deleteButton", "saveButton", "dateButton",
                                            "categoryDropdown", "amountField", "storeField", "memoField"}));
  EXPECT_TRUE(screen->isReadOnly());
}

// Ctrl+S saves and Esc leaves from every stop of the form, whatever control has the focus.
TEST_F(EntryScreenKeyboardTest, CtrlSAndEscWorkFromEveryStop) {
  open();
  test::showActive(&window);
  fillForm();
  const QStringList stops = objectNames(test::walkTabChain(screen));
  ASSERT_FALSE(stops.isEmpty());
  for (int i = 0; i < stops.size(); ++i) {
    const QString& name = stops[i];
    SCOPED_TRACE(name.toStdString());
    open();
    test::showActive(&window);
    fillForm(QString::number(1000 + i), "Store " + QString::number(i));
    QWidget* stop = find<QWidget>(name.toLatin1().constData());
    stop->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(stop->hasFocus());
    QTest::keyClick(stop, Qt::Key_S, Qt::ControlModifier);
    nextTurn();
    EXPECT_EQ(rows().size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(result, QVariant(true));
  }
  const qint64 row = rows().front().id.value();
  for (const QString& name : stops) {
    SCOPED_TRACE(name.toStdString());
    view(row);
    test::showActive(&window);
    QWidget* stop = find<QWidget>(name.toLatin1().constData());
    if (!stop->isVisible()) continue;
    stop->setFocus(Qt::TabFocusReason);
    QTest::keyClick(stop, Qt::Key_Escape);
    EXPECT_EQ(result, QVariant(false));
  }
}

}  // namespace
}  // namespace brumelo
