#pragma once
// The role a screen reader announces for a widget that paints itself (a chart, a grid of days, a
// list row drawn on a frame): as a plain widget it would read as a bare pane.
//
//   CalendarMonthGrid::CalendarMonthGrid(QWidget* parent) : QWidget(parent) {
//     readAsRole<CalendarMonthGrid>(QAccessible::Table);
#include <QAccessible>
#include <QAccessibleWidget>

class QAbstractButton;

namespace brumelo {

// Every widget of the class named `className` (and of its subclasses that name no role of their
// own) reads as `role`, with its own name and description. Registering a class again replaces
// its role.
void registerAccessibleRole(const char* className, QAccessible::Role role);

template <class Widget>
void readAsRole(QAccessible::Role role) {
  registerAccessibleRole(Widget::staticMetaObject.className(), role);
}

// `widget` alone reads as `role`, with its own name and description, whatever its class reads as
// (a form's error panel, a plain frame, reads as an alert).
void readWidgetAsRole(QWidget* widget, QAccessible::Role role);

// A button's interface whose one action presses it, as a click does (Space is its key): the base of
// the kit's buttons that read as something else than a plain button (a page tab, an option).
class PressableAccessible : public QAccessibleWidget {
 public:
  PressableAccessible(QAbstractButton* button, QAccessible::Role role);

  QStringList actionNames() const override;
  void doAction(const QString& action) override;
  QStringList keyBindingsForAction(const QString& action) const override;

 protected:
  QAbstractButton* button() const;
};

// `button`, checkable, is one of a set of options of which one is chosen (a chip among chips): it
// reads as a radio button, checked when it is, and the reader's action presses it. Tab and the
// keys still treat it as the button it is.
void readAsOption(QAbstractButton* button);

// `button` opens a dialog or a sheet (a chip that shows the choice made there, checked or not by
// its look): it reads as a button that opens a pop-up, never as a check box and never checked.
void readAsDialogButton(QAbstractButton* button);

// The name of a control that shows a value under a label of its own (a date button, a year menu,
// an amount card): the label and then the value, so a reader says both ("일시, 2026-03-14"). Set
// it again whenever the value changes.
QString nameWithValue(const QString& label, const QString& value);

// Names `widget` for assistive technology only when its name is another: Qt tells a reader of
// every name set, and a reader on the control says it again each time (a countdown redrawn
// twice a second would be read twice a second).
void setReaderName(QWidget* widget, const QString& name);

}  // namespace brumelo
