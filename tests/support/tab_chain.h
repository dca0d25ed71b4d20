#pragma once
// The keyboard walk a new user takes through a screen: focus its first stop, press Tab until the
// focus comes back or leaves the screen, and check every stop on the way.
//
//   const test::TabWalk walk = test::walkTabChain(screen);
//   EXPECT_THAT(walk.faults, ::testing::IsEmpty());
//   EXPECT_EQ(walk.names().first(), "뒤로");
#include <QList>
#include <QPointer>
#include <QStringList>
#include <string>

#include "support/qt_printers.h"

class QWidget;

namespace brumelo::test {

struct TabWalk {
  QList<QPointer<QWidget>> stops;  // in the order Tab reached them, the first stop once
  // A sentence per fault: a stop that is not shown, has no accessible name or a role that does not
  // fit its kind, looks the same with and without the focus, shows two focus rings (its own and
  // the style's keyboard one), or comes before the stop it follows in reading order.
  QStringList faults;

  QStringList names() const;
};

// Walks the Tab chain of `screen`, which must be shown in an active window. The walk starts at the
// first control of the focus chain inside `screen` (or at `first` when given) and ends when Tab
// comes back to a stop already seen, leaves `screen` or after `maxStops` stops. A screen with no
// control to operate has no stops and no faults.
TabWalk walkTabChain(QWidget* screen, QWidget* first = nullptr, int maxStops = 200);

// The accessible name a screen reader reads for `widget` (its own, a button's text, a field's
// buddy label); empty for no widget.
QString accessibleNameOf(QWidget* widget);

// The widget that has the keyboard focus, for a failed expectation's message: its class, object
// name and accessible name, or "(no focus)" when nothing has it.
std::string describeFocus();

// Why the role a screen reader announces for the control `widget` does not fit its kind (a field
// that is no editable text, a plain button read as a check box, a painted control read as a bare
// pane); empty when it fits.
QString roleFault(QWidget* widget);

// Every shown, enabled control inside `screen` that the Tab walk did not reach or that has no
// accessible name, one sentence each. The parts of a control (a field's clear button, a view's
// scroll bars) are the control's own; a stop on a part (a cell's open editor) reaches the control.
QStringList unreachedControls(QWidget* screen, const TabWalk& walk);

// Shows `window` and makes it the active window, so that it takes the keyboard focus.
void showActive(QWidget* window);

}  // namespace brumelo::test
