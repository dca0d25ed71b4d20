#pragma once
// What a screen reader user meets on a screen besides the Tab walk: Enter presses what Space
// presses, a button that shows a value says it, one of a set of choices reads as a radio button,
// a description says more than the name, a view lets go of its focused cell when the focus
// leaves, a drop-down's list shows its rows whole and Esc closes only it, and the alerts the
// screen kit announced.
//
//   const test::TabWalk walk = test::walkTabChain(page);
//   EXPECT_EQ(test::enterFaults(walk).join("\n"), "");
//   test::AlertRecorder alerts;
//   ... save ...
//   EXPECT_EQ(alerts.texts(), QStringList{"저장되었습니다"});
#include <QAccessible>
#include <QList>
#include <QPair>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "support/tab_chain.h"

class QAbstractItemView;
class QComboBox;

namespace brumelo::test {

// Every button among the walk's stops that Space presses and Enter does not (a check box or radio
// button is a form's field, where Enter saves the form). Each key is pressed
// and let go on the focused button with its signals blocked, so nothing it runs opens; a button
// that a key turned on or off is set back.
QStringList enterFaults(const TabWalk& walk);

// Every button among the stops that shows a word (a date, a year, a choice) its name and
// description leave out, every checkable one that is one of a set of which exactly one is checked
// and reads as a check box, and every one that shows a text whose description only repeats its
// name (a tooltip that says the text again).
QStringList nameFaults(const TabWalk& walk);

// Every cell of the walk's item views that reads as focused while the focus is outside the view.
QStringList focusedCellFaults(const TabWalk& walk);

// Every drop-down among the stops whose list, opened from the keyboard with the drop-down focused,
// shows a row only in part or needs scrolling for fewer rows than it may show at once, and every
// one where Esc in the open list does more than close it (leaves the page, say) or leaves the
// focus elsewhere than on the drop-down.
QStringList dropDownFaults(const TabWalk& walk);

// What dropDownFaults finds wrong with the list of `combo`, open now.
QStringList openListFaults(QComboBox* combo);

// Every drop-down among the stops where the Esc that closed its list, sent to the closed list
// again as the accessibility bridge sends each key after a screen reader has seen it (not
// spontaneous, without a timestamp, to the list and to the list's window), does anything: leaves
// the page, or moves the focus off the drop-down.
QStringList escAgainFaults(const TabWalk& walk);

// The same for `combo` alone, focused with its list closed.
QStringList escAgainFaults(QComboBox* combo);

// What a reader hears wrong of the stops' roles and descriptions: a button that is no check box (a
// chip that opens a dialog or a sheet) read as one; an icon button's description that only says
// its name again (the tooltip that names it); a description read as markup ("<span>카페</span>").
QStringList roleAndDescriptionFaults(const TabWalk& walk);

// Toggles `box` as a screen reader does: through the Toggle action of its accessible interface
// (Qt calls toggle(), which emits `toggled` and never `clicked`). False when it offers none.
bool toggleAsReader(QWidget* box);

// The same for a cell of an item view (a row's box in a table): through the view's accessible
// interface, as a reader reaches the cell. False when the cell offers no Toggle.
bool toggleAsReader(QAccessibleInterface* cell);

// The accessible interface of the cell of `view` at `row` and `column`, as a reader finds it
// through the view's table interface; null when there is none.
QAccessibleInterface* cellAsReader(QAbstractItemView* view, int row, int column);

// Records the accessibility events (a name changed, an alert) that the screens and Qt's widgets
// send to a reader while it lives. The platform the tests run on has no accessibility bridge: Qt
// would drop them. The screen test programs take them in its place (support/reader_stand_in.cpp,
// linked with their main); the program that runs the real bridge hears them on the bus instead
// (tests/reader_bus).
class ReaderEvents {
 public:
  ReaderEvents();
  ~ReaderEvents();
  ReaderEvents(const ReaderEvents&) = delete;
  ReaderEvents& operator=(const ReaderEvents&) = delete;

  // The one recording now, if any.
  static ReaderEvents* live();

  // How many events of `type` were sent for `object`.
  int count(QAccessible::Event type, const QObject* object) const;
  void record(const QAccessibleEvent& event) { events_.append({event.type(), event.object()}); }

 private:
  QList<QPair<QAccessible::Event, const QObject*>> events_;
};

// Records the alerts the screen kit announces to assistive technology while it lives.
class AlertRecorder {
 public:
  AlertRecorder();

  // The name read for each alert, in order.
  QStringList texts() const { return texts_; }
  QList<QPointer<QObject>> objects() const { return objects_; }

 private:
  QObject context_;  // ends the recording with the recorder
  QStringList texts_;
  QList<QPointer<QObject>> objects_;
};

}  // namespace brumelo::test
