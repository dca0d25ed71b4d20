#pragma once
// A tooltip shown as typed, never as markup, and read by a screen reader only when it says more
// than the widget's name. Qt reads a widget's tooltip as its description when it has none of its
// own: a tooltip made safe with markup would be read as "<span>카페</span>", and an icon button's
// tooltip, which is its name, would be read twice. This one is shown by the widget's own handling
// of the tooltip event and kept out of the widget's tooltip property.
//
//   setPlainToolTip(row, category.name);             // a name such as "<b>x</b>" shows as typed
//   setPlainToolTip(button, tr3(this, "닫기", ...));  // named the same: no description
class QWidget;
class QString;

namespace brumelo {

// Shows `text` as `widget`'s tooltip; empty: none. The description a reader hears is `text`
// unless the widget's accessible name already says it. Call again to change it.
void setPlainToolTip(QWidget* widget, const QString& text);

// The tooltip `setPlainToolTip` gave `widget`, or its tooltip property when it gave none.
QString plainToolTipOf(const QWidget* widget);

}  // namespace brumelo
