#include "support/tab_chain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include "support/event_loop.h"

namespace brumelo::test {
namespace {

QString describeStop(QWidget* w) {
  if (!w) return QStringLiteral("(no widget)");
  QString name = accessibleNameOf(w);
  return QStringLiteral("%1 '%2' (%3)")
      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), name.isEmpty() ? "no name" : name);
}

bool isStop(QWidget* w, QWidget* screen) {
  return w != screen && screen->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
         (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

QWidget* firstStop(QWidget* screen) {
  for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain()) {
    if (isStop(w, screen)) return w;
  }
  return nullptr;
}

// The part of the window around `w`, with a margin for rings drawn just outside it.
QImage around(QWidget* w) {
  QWidget* window = w->window();
  const QRect box = QRect(w->mapTo(window, QPoint(0, 0)), w->size()).adjusted(-3, -3, 3, 3);
  return window->grab(box).toImage();
}

// `w` with the focus as a mouse click leaves it: the style draws its own keyboard ring (a square
// inside a button) only while the window's focus last moved by key.
QImage aroundWithoutKeyboardRing(QWidget* w) {
  QWidget* window = w->window();
  const bool byKey = window->testAttribute(Qt::WA_KeyboardFocusChange);
  window->setAttribute(Qt::WA_KeyboardFocusChange, false);
  QImage image = around(w);
  window->setAttribute(Qt::WA_KeyboardFocusChange, byKey);
  return image;
}

// A widget of its own kind that users operate, and whose children are its parts.
bool isCompoundControl(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) ||
         (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w)) || isCompoundControl(w);
}

bool isPartOfAControl(const QWidget* w, const QWidget* screen) {
  for (const QWidget* up = w->parentWidget(); up && up != screen; up = up->parentWidget()) {
    if (isCompoundControl(up)) return true;
  }
  return false;
}

// Visible and not wholly cut off by the widgets it sits in.
bool isShown(QWidget* w) {
  if (!w->isVisible()) return false;
  QRect box = w->rect();
  for (QWidget* child = w; child->parentWidget() && !child->isWindow(); child = child->parentWidget()) {
    box = QRect(child->mapToParent(box.topLeft()), box.size()).intersected(child->parentWidget()->rect());
    if (box.isEmpty()) return false;
  }
  return true;
}

QRect boxIn(QWidget* w, QWidget* screen) { return QRect(w->mapTo(screen, QPoint(0, 0)), w->size()); }

// Whether `b` comes before `a` in reading order: above it and not in a column to its right, or
// beside it on the left.
bool readsBefore(const QRect& b, const QRect& a) {
  const bool above = b.bottom() < a.top() + 2;
  const bool leftBeside = b.right() < a.left() + 2 && b.bottom() > a.top() && b.top() < a.bottom();
  return (above && b.left() < a.right()) || leftBeside;
}

}  // namespace

QStringList TabWalk::names() const {
  QStringList out;
  for (const auto& stop : stops) out << (stop ? accessibleNameOf(stop) : QString());
  return out;
}

QString accessibleNameOf(QWidget* widget) {
  if (!widget) return {};
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  QString name = face ? face->text(QAccessible::Name) : QString();
  if (name.isEmpty()) name = widget->accessibleName();
  return name.trimmed();
}

std::string describeFocus() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? describeStop(focus).toStdString() : std::string("(no focus)");
}

void showActive(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
  window->activateWindow();
  (void)QTest::qWaitForWindowActive(window);
  nextTurn();
}

QString roleFault(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  if (!face) return QStringLiteral("has no accessible interface");
  const QAccessible::Role role = face->role();
  const auto expect = [&](std::initializer_list<QAccessible::Role> roles, const char* kind) {
    for (QAccessible::Role r : roles) {
      if (role == r) return QString();
    }
    return QStringLiteral("is read as role %1, not as %2").arg(int(role), 0, 16).arg(QLatin1String(kind));
  };
  if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
    return expect({QAccessible::EditableText, QAccessible::StaticText}, "text");
  }
  if (qobject_cast<QComboBox*>(widget)) return expect({QAccessible::ComboBox}, "a combo box");
  if (qobject_cast<QAbstractSpinBox*>(widget))
    return expect({QAccessible::SpinBox, QAccessible::EditableText}, "a spin box");
  if (qobject_cast<QCheckBox*>(widget)) return expect({QAccessible::CheckBox}, "a check box");
  if (qobject_cast<QRadioButton*>(widget)) return expect({QAccessible::RadioButton}, "a radio button");
  if (qobject_cast<QAbstractItemView*>(widget)) {
    return expect({QAccessible::Table, QAccessible::List, QAccessible::Tree, QAccessible::Tree}, "a table or list");
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // A button that stands for one of a set of options tells the reader it is on or off itself.
    const bool readAsOption = (role == QAccessible::RadioButton || role == QAccessible::CheckBox) &&
                              face->state().checkable;
    if (!button->isCheckable() && !readAsOption) {
      return expect({QAccessible::Button, QAccessible::ButtonMenu, QAccessible::ButtonDropDown, QAccessible::Link,
                     QAccessible::PageTab, QAccessible::MenuItem},
                    "a button");
    }
    return expect({QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::PageTab, QAccessible::Button},
                  "a button that is on or off");
  }
  // A text that takes the focus so that the reader speaks it (a code to type elsewhere).
  if (qobject_cast<QLabel*>(widget)) return expect({QAccessible::StaticText}, "text");
  // A painted control (a chart, a switch, a grid): anything but a bare container.
  return expect({QAccessible::Button, QAccessible::CheckBox, QAccessible::Chart, QAccessible::Table, QAccessible::List,
                 QAccessible::Slider, QAccessible::Graphic, QAccessible::PageTabList, QAccessible::PageTab,
                 QAccessible::Cell, QAccessible::ListItem, QAccessible::Canvas},
                "a control");
}

QStringList unreachedControls(QWidget* screen, const TabWalk& walk) {
  QStringList faults;
  for (QWidget* w : screen->findChildren<QWidget*>()) {
    if (!isControl(w) || !w->isVisible() || !w->isEnabled() || isPartOfAControl(w, screen) || !isShown(w)) continue;
    if (accessibleNameOf(w).isEmpty()) faults << describeStop(w) + QStringLiteral(" has no accessible name");
    bool reached = walk.stops.contains(w);
    // A view whose cells open their editor as the focus arrives is reached through that editor.
    for (const auto& stop : walk.stops) {
      if (reached) break;
      reached = stop && isCompoundControl(w) && w->isAncestorOf(stop);
    }
    for (QWidget* proxy = w->focusProxy(); proxy && !reached; proxy = proxy->focusProxy()) {
      reached = walk.stops.contains(proxy);
    }
    if (!reached) faults << describeStop(w) + QStringLiteral(" is not reached by Tab");
  }
  return faults;
}

TabWalk walkTabChain(QWidget* screen, QWidget* first, int maxStops) {
  TabWalk walk;
  QWidget* start = first ? first : firstStop(screen);
  if (!start) return walk;  // a view with nothing to operate
  start->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // A stop's look with the focus, compared with its look once Tab has moved on.
  // A stop that Tab closes (an item view's editor) may be gone by the next step.
  QPointer<QWidget> previous;
  QImage previousFocused;
  QImage previousClicked;
  const auto checkFocusShown = [&] {
    if (!previous) return;
    const bool stayed = QApplication::focusWidget() == previous;  // a chain of one stop
    if (stayed) previous->clearFocus();
    const QImage unfocused = around(previous);
    if (unfocused == previousFocused) {
      walk.faults << describeStop(previous) + QStringLiteral(" shows no focus");
    } else if (unfocused != previousClicked && previousClicked != previousFocused) {
      walk.faults << describeStop(previous) + QStringLiteral(" shows two focus rings, its own and the style's");
    }
    if (stayed) previous->setFocus(Qt::TabFocusReason);
  };
  for (int i = 0; i < maxStops; ++i) {
    QWidget* stop = QApplication::focusWidget();
    checkFocusShown();
    if (!stop || !screen->isAncestorOf(stop) || walk.stops.contains(stop)) return walk;
    walk.stops << stop;
    if (!isShown(stop)) walk.faults << describeStop(stop) + QStringLiteral(" is not shown");
    if (accessibleNameOf(stop).isEmpty()) walk.faults << describeStop(stop) + QStringLiteral(" has no accessible name");
    if (const QString fault = roleFault(stop); !fault.isEmpty())
      walk.faults << describeStop(stop) + QLatin1Char(' ') + fault;
    // A chart view is a graphics view, but one that takes the focus acts on its marks.
    if (qobject_cast<QAbstractScrollArea*>(stop) && !stop->inherits("QAbstractItemView") &&
        !stop->inherits("QPlainTextEdit") && !stop->inherits("QTextEdit") && !stop->inherits("QChartView")) {
      walk.faults << describeStop(stop) + QStringLiteral(" is a scroll area, a stop that shows nothing");
    }
    if (previous && readsBefore(boxIn(stop, screen), boxIn(previous.data(), screen))) {
      walk.faults << describeStop(stop) + QStringLiteral(" comes after ") + describeStop(previous) +
                         QStringLiteral(" but reads before it");
    }
    previous = stop;
    previousFocused = around(stop);
    previousClicked = aroundWithoutKeyboardRing(stop);
    QTest::keyClick(stop, Qt::Key_Tab);
    QApplication::processEvents();
  }
  return walk;
}

}  // namespace brumelo::test
