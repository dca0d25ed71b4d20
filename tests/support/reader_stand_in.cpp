// Qt's accessibility events, taken in place of a bridge. The offscreen platform of the tests has
// none, and Qt's own function drops every event while none is active. Each screen test program
// links this file with its main and so defines the function over Qt's, for Qt's widgets (a
// button's new text, a name set) as for the screens: it hands each event to the ReaderEvents
// alive, if any, and otherwise does nothing, as Qt's does without a bridge. The program that runs
// the real bridge on the accessibility bus (tests/reader_bus) leaves it out.
#include <QAccessible>

#include "support/reader_checks.h"

void QAccessible::updateAccessibility(QAccessibleEvent* event) {
  brumelo::test::ReaderEvents* events = brumelo::test::ReaderEvents::live();
  if (events == nullptr || event == nullptr) return;
  events->record(*event);
}
