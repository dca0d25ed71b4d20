/*
 * Drives a row that slides sideways to uncover a delete action, mostly with mouse events built by
 * hand and sent straight to a chosen widget. The fixture wires the item to two callbacks that only
 * count calls and record the context, and the confirm callback answers at once with the reply set
 * by the test. With the settle duration at zero, the tests read offset, open state and counters
 * right after a drag or click, without turning the event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/swipeable_delete_item.h"

namespace brumelo {
namespace {

// Sends a mouse event for the screen point `global` to `target`, which holds the mouse as a
// pressed widget does while the row slides under it.
void sendMouse(QWidget* target, QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
  // The local position is worked out anew for each event, because the target moves with the row
  // while the global point follows the pointer.
  QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Presses on `target` at `from`, moves by `dx` in steps and releases there.
void dragAcross(QWidget* target, QPoint from, int dx) {
  const QPointF start = target->mapToGlobal(QPointF(from));
  sendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
  const int steps = 6;
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on dx: for -70 the steps are
    // -11, -23, -35, -46, -58 and -70.
    sendMouse(target, QEvent::MouseMove, start + QPointF(dx * i / steps, 0), Qt::LeftButton);
  }
  sendMouse(target, QEvent::MouseButtonRelease, start + QPointF(dx, 0), Qt::NoButton);
}

void click(QWidget* target, QPoint at) {
  const QPointF global = target->mapToGlobal(QPointF(at));
  sendMouse(target, QEvent::MouseButtonPress, global, Qt::LeftButton);
  sendMouse(target, QEvent::MouseButtonRelease, global, Qt::NoButton);
}

// Finishes without suspending, so the item has its answer before click() returns and deletes_ can
// be checked on the next line.
QCoro::Task<std::optional<bool>> answerWith(std::optional<bool> value) { co_return value; }

class SwipeableDeleteItemTest : public ::testing::Test {
 protected:
  SwipeableDeleteItemTest() {
    row_ = new QWidget;
    auto* layout = new QHBoxLayout(row_);
    label_ = new QLabel("월세");
    button_ = new QPushButton("toggle");
    layout->addWidget(label_);
    layout->addWidget(button_);
    row_->setAutoFillBackground(true);
    item_ = new SwipeableDeleteItem(
        row_, "fixed_expense_7", [this] { ++deletes_; },
        [this](QWidget* context) {
          // reply_ is read when the item asks, not when it is built, so a test can change the
          // answer between two clicks.
          ++confirms_;
          confirmContext_ = context;
          return answerWith(reply_);
        });
    item_->setSettleDuration(0);
    item_->resize(400, 60);
    item_->show();
  }
  // The item has no parent, so the fixture deletes it; the row, label and button go with it as its
  // descendants.
  ~SwipeableDeleteItemTest() override { delete item_; }

  QWidget* row_;
  QLabel* label_;
  QPushButton* button_;
  SwipeableDeleteItem* item_;
  int deletes_ = 0;
  int confirms_ = 0;
  QWidget* confirmContext_ = nullptr;
  std::optional<bool> reply_ = true;
};

TEST_F(SwipeableDeleteItemTest, DragTowardStartOpensTheActionAndTheOtherWayRevealsNothing) {
  EXPECT_EQ(item_->objectName(), "fixed_expense_7");
  EXPECT_EQ(item_->actionWidth(), 88);  // 22 % of 400

  dragAcross(label_, QPoint(100, 30), 60);
  EXPECT_EQ(item_->offset(), 0);
  EXPECT_FALSE(item_->isOpen());

  dragAcross(label_, QPoint(200, 30), -30);  // less than half the action: springs back
  EXPECT_EQ(item_->offset(), 0);

  dragAcross(label_, QPoint(200, 30), -70);
  // The drag covered 70 pixels, past half of 88, and the row settles at the full width of the
  // action.
  EXPECT_EQ(item_->offset(), -88);
  EXPECT_EQ(row_->x(), -88);
  // 400 - 88 = 312 is the left edge of the uncovered strip.
  EXPECT_EQ(item_->actionRect(), QRect(312, 0, 88, 60));

  // From -88 a drag of 80 leaves the row 8 pixels short of closed, and it settles the rest of the
  // way.
  dragAcross(label_, QPoint(150, 30), 80);  // dragged back closes
  EXPECT_EQ(item_->offset(), 0);
}

TEST_F(SwipeableDeleteItemTest, DragThroughTheWindowSystemOpensAndClickDeletes) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(item_));
  // Positions in the item's own frame, which does not move; the label under the press holds the
  // mouse while the row slides.
  const QPoint start = label_->mapTo(item_, QPoint(100, 20));
  // Makes sure the press lands on the label and not on the button or the row's margin.
  ASSERT_EQ(item_->childAt(start), label_);
  QTest::mousePress(item_, Qt::LeftButton, {}, start);
  for (int dx = 10; dx <= 70; dx += 10) QTest::mouseMove(item_, start - QPoint(dx, 0));
  QTest::mouseRelease(item_, Qt::LeftButton, {}, start - QPoint(70, 0));
  ASSERT_EQ(item_->offset(), -88);
  // x = 370 lies in the uncovered strip, 312 to 399; the default reply_ of true lets the deletion
  // through.
  QTest::mouseClick(item_, Qt::LeftButton, {}, QPoint(370, 30));
  EXPECT_EQ(deletes_, 1);
}

TEST_F(SwipeableDeleteItemTest, DraggingFromAButtonDoesNotClickIt) {
  QSignalSpy clicks(button_, &QPushButton::clicked);
  dragAcross(button_, QPoint(10, 10), -80);
  EXPECT_TRUE(item_->isOpen());
  EXPECT_EQ(clicks.count(), 0);
  // The button took the press before the drag began, so it must also be let up, not just kept from
  // clicking.
  EXPECT_FALSE(button_->isDown());
}

struct ConfirmCase {
  const char* name;
  std::optional<bool> reply;
  int deletes;
};

// A dismissed question (no value) and a plain no are separate replies, and neither may delete. The
// row closes whatever the answer, so each round has to drag it open again.
TEST_F(SwipeableDeleteItemTest, ActionClosesTheRowAndDeletesOnlyOnYes) {
  const std::vector<ConfirmCase> cases = {
      {"dismissed", std::nullopt, 0},
      {"no", false, 0},
      {"yes", true, 1},
  };
  for (const ConfirmCase& c : cases) {
    deletes_ = 0;
    reply_ = c.reply;
    dragAcross(label_, QPoint(200, 30), -100);
    ASSERT_TRUE(item_->isOpen()) << c.name;
    click(item_, QPoint(380, 30));
    EXPECT_FALSE(item_->isOpen()) << c.name;
    EXPECT_EQ(confirmContext_, item_) << c.name;
    EXPECT_EQ(deletes_, c.deletes) << c.name;
  }
  EXPECT_EQ(confirms_, 3);
}

TEST_F(SwipeableDeleteItemTest, ClickingTheClosedRowAsksNothing) {
  // The same point runs the action when the row is open; here the closed row lies over it.
  click(item_, QPoint(380, 30));
  click(label_, QPoint(10, 10));
  EXPECT_EQ(confirms_, 0);
}

TEST_F(SwipeableDeleteItemTest, OpenRowClosesWhenItsListScrolls) {
  QScrollArea area;
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->addWidget(item_);
  content->setMinimumHeight(1000);
  area.setWidget(content);
  area.resize(420, 200);
  area.show();
  item_->show();
  item_->resize(400, 60);
  // The range must reach past 50, or setValue(50) below would be clamped or change nothing.
  ASSERT_GT(area.verticalScrollBar()->maximum(), 50);
  dragAcross(label_, QPoint(200, 30), -100);
  ASSERT_TRUE(item_->isOpen());
  area.verticalScrollBar()->setValue(50);
  EXPECT_FALSE(item_->isOpen());
  // The layout made the item a descendant of the scroll area, which is destroyed at the end of
  // this body. Detaching it leaves the deletion to the fixture's destructor alone.
  item_->setParent(nullptr);
}

}  // namespace
}  // namespace brumelo
