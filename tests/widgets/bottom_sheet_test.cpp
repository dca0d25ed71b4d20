// The bottom sheet's handle: a sheet sized by fractions of the window opens at its initial
// fraction and a drag on its handle moves its top edge, never past its bounds.
#include "widgets/bottom_sheet.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace brumelo {
namespace {

void drag(QWidget* panel, int dy) {
  const QPointF start(panel->width() / 2.0, 8);
  const QPointF globalStart = panel->mapToGlobal(start);
  QMouseEvent press(QEvent::MouseButtonPress, start, globalStart, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &press);
  const QPointF end = start + QPointF(0, dy);
  QMouseEvent move(QEvent::MouseMove, end, globalStart + QPointF(0, dy), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, end, globalStart + QPointF(0, dy), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(panel, &release);
}

TEST(BottomSheetTest, HandleDragsTheHeightBetweenItsBoundsAndTheBackdropCloses) {
  QWidget window;
  window.resize(800, 1000);
  window.show();
  auto* sheet = new BottomSheet(&window);
  QPointer<BottomSheet> watch(sheet);
  sheet->setPanelHeightFraction(0.5, 0.3, 0.8);
  sheet->open();
  EXPECT_EQ(sheet->panel()->height(), 500);

  drag(sheet->panel(), -100);  // up: taller
  EXPECT_EQ(sheet->panel()->height(), 600);
  drag(sheet->panel(), -900);
  EXPECT_EQ(sheet->panel()->height(), 800);
  drag(sheet->panel(), 900);
  EXPECT_EQ(sheet->panel()->height(), 300);
  window.resize(800, 500);  // the fraction follows the window
  EXPECT_EQ(sheet->panel()->height(), 150);

  bool dismissed = false;
  QObject::connect(sheet, &BottomSheet::dismissed, [&] { dismissed = true; });
  QMouseEvent beside(QEvent::MouseButtonPress, QPointF(2, 2), sheet->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(sheet, &beside);
  EXPECT_TRUE(dismissed);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
}

}  // namespace
}  // namespace brumelo
