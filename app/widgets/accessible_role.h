#pragma once
// The role a screen reader announces for a widget that paints itself (a chart, a grid of days, a
// list row drawn on a frame): as a plain widget it would read as a bare pane.
//
//   CalendarMonthGrid::CalendarMonthGrid(QWidget* parent) : QWidget(parent) {
//     readAsRole<CalendarMonthGrid>(QAccessible::Table);
#include <QAccessible>

namespace brumelo {

// Every widget of the class named `className` (and of its subclasses that name no role of their
// own) reads as `role`, with its own name and description. Registering a class again replaces
// its role.
void registerAccessibleRole(const char* className, QAccessible::Role role);

template <class Widget>
void readAsRole(QAccessible::Role role) {
  registerAccessibleRole(Widget::staticMetaObject.className(), role);
}

}  // namespace brumelo
