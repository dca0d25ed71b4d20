// A stored expense looked at: the form cannot be changed by accident, every key that moves on,
// leaves or saves still works, and nothing is offered that the view model would refuse.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QWheelEvent>

#include "features/expense_entry/entry_screen_fixture.h"

namespace brumelo {
namespace {

using test::EntryScreenTest;
using test::nextTurn;

void wheel(QWidget* target, int delta) {
  const QPointF at = QPointF(target->rect().center());
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

// The drop-down of a read-only form changes by no key and no turn of the wheel, while Tab moves
// on and Esc leaves as anywhere else on the screen.
TEST_F(EntryScreenTest, TheReadOnlyCategoryBoxChangesByNothingAndLetsTabAndEscThrough) {
  view(insert("Cafe", 5000));
  QApplication::setActiveWindow(&window);
  auto* combo = find<QComboBox>("categoryDropdown");
  const int shown = combo->currentIndex();
  combo->setFocus();
  wheel(combo, -120);  // a turn down picks the next category where the box can change
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_PageDown, Qt::Key_T, Qt::Key_F4}) {
    QTest::keyClick(combo, key);
  }
  nextTurn();
  EXPECT_EQ(ready()->categoryId, "food");
  EXPECT_EQ(combo->currentIndex(), shown);
  EXPECT_FALSE(combo->view()->isVisible());
  EXPECT_TRUE(screen->isReadOnly());

  QTest::keyClick(combo, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>("amountField"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), combo);
  EXPECT_TRUE(screen->isReadOnly());
  QTest::keyClick(combo, Qt::Key_Escape);
  EXPECT_EQ(result, QVariant(false));
}

// Ctrl+S saves with the focus in any control of the form, the category box included, which
// otherwise takes typed keys as a search.
TEST_F(EntryScreenTest, CtrlSSavesWhereverTheFocusIs) {
  open();
  QApplication::setActiveWindow(&window);
  fillForm();
  auto* combo = find<QComboBox>("categoryDropdown");
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_S, Qt::ControlModifier);
  nextTurn();
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(result, QVariant(true));

  // A looked-at row saves as it is, before any click.
  view(rows()[0].id.value());
  QApplication::setActiveWindow(&window);
  find<QComboBox>("categoryDropdown")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  nextTurn();
  EXPECT_EQ(result, QVariant(true));
  EXPECT_EQ(rows().size(), 1u);
}

// The fixed-expense box of a row of a series and the month choice of a stored single payment
// are not offered: the view model refuses both, and a box that does not follow a click tells
// the user nothing.
TEST_F(EntryScreenTest, WhatTheViewModelRefusesIsNotOffered) {
  struct Case {
    const char* what;
    bool series;
    bool stored;
    bool fixedBoxShown;
    bool monthChoiceShown;
  };
  for (const Case& c :
       {Case{"new expense", false, false, true, true}, Case{"stored single payment", false, true, true, false},
        Case{"stored row of a series", true, true, false, true}}) {
    SCOPED_TRACE(c.what);
    if (!c.stored) {
      open();
    } else {
      const qint64 id = c.series ? insertSeries() : insert("Cafe", 5000);
      view(id);
      find<QLineEdit>("storeField")->setFocus();
      QTest::keyClicks(find<QLineEdit>("storeField"), "!");  // editable from here on
      ASSERT_FALSE(screen->isReadOnly());
    }
    EXPECT_EQ(find<QWidget>("fixedExpenseRow")->isVisibleTo(screen), c.fixedBoxShown);
    EXPECT_EQ(find<QPushButton>("installmentChip")->isVisibleTo(screen), c.monthChoiceShown);
  }
}

}  // namespace
}  // namespace brumelo
