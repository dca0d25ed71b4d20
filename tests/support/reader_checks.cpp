#include "support/reader_checks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "support/event_loop.h"
#include "widgets/alert_announcer.h"

namespace brumelo::test {
namespace {

QString describe(QWidget* w) {
  if (!w) return QStringLiteral("nothing");
  return QStringLiteral("%1 '%2' (%3)")
      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), accessibleNameOf(w));
}

// Whether pressing `key` on the focused `button` holds it down; the key is let go after, with the
// button set back as it was.
bool holdsDown(QAbstractButton* button, Qt::Key key) {
  const QSignalBlocker block(button);
  const bool checked = button->isChecked();
  QTest::keyPress(button, key);
  const bool down = button->isDown();
  QTest::keyRelease(button, key);
  if (button->isDown()) button->setDown(false);
  if (button->isChecked() != checked) button->setChecked(checked);
  return down;
}

// One of a set: a checkable button whose checkable siblings of its kind have exactly one checked.
bool isOneOfASet(QAbstractButton* button) {
  if (!button->isCheckable() || !button->parentWidget()) return false;
  int count = 0;
  int checked = 0;
  for (QAbstractButton* sibling :
       button->parentWidget()->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (sibling->metaObject() != button->metaObject() || !sibling->isCheckable() || !sibling->isVisible()) continue;
    ++count;
    if (sibling->isChecked()) ++checked;
  }
  return count >= 2 && checked == 1;
}

// Focuses `combo` when it is a drop-down the user can open: shown, enabled, with rows.
bool focusDropDown(QComboBox* combo) {
  if (!combo || !combo->isVisible() || !combo->isEnabled() || combo->count() == 0) return false;
  combo->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  return QApplication::focusWidget() == combo;
}

}  // namespace

QStringList enterFaults(const TabWalk& walk) {
  QStringList faults;
  for (const QPointer<QWidget>& stop : walk.stops) {
    auto* button = qobject_cast<QAbstractButton*>(stop.data());
    if (!button || !button->isVisible() || !button->isEnabled()) continue;
    // A check box or radio button is a field of its form, where Enter saves the form.
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) continue;
    button->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (QApplication::focusWidget() != button) continue;
    if (holdsDown(button, Qt::Key_Space) && !holdsDown(button, Qt::Key_Return)) {
      faults << describe(button) + QStringLiteral(" takes Space but not Enter");
    }
  }
  return faults;
}

QStringList nameFaults(const TabWalk& walk) {
  QStringList faults;
  for (const QPointer<QWidget>& stop : walk.stops) {
    if (!stop || !stop->isVisible()) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(stop.data());
    if (!face) continue;
    const QString name = face->text(QAccessible::Name);
    const QString description = face->text(QAccessible::Description);
    auto* button = qobject_cast<QAbstractButton*>(stop.data());
    if (!button) continue;
    auto* tool = qobject_cast<QToolButton*>(button);
    const bool showsText = !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly);
    // Each word the button shows (a date, a year, an amount) is read, in its name or description.
    const QString read = name + QLatin1Char(' ') + description;
    for (const QString& word :
         button->text().remove(QLatin1Char('&')).split(QRegularExpression(QStringLiteral("\\s+")))) {
      if (!showsText || !word.contains(QRegularExpression(QStringLiteral("[\\p{L}\\p{N}]"))) || read.contains(word)) continue;
      faults << describe(button) + QStringLiteral(" does not say the value it shows, '%1'").arg(button->text());
      break;
    }
    if (isOneOfASet(button) && face->role() == QAccessible::CheckBox) {
      faults << describe(button) + QStringLiteral(" is one of a set but reads as a check box");
    }
    // A button whose tooltip shows its text again: read as its description, it only repeats it.
    if (!button->text().isEmpty() && !description.isEmpty() && description == name) {
      faults << describe(button) + QStringLiteral(" has a description that repeats its name");
    }
  }
  return faults;
}

QStringList focusedCellFaults(const TabWalk& walk) {
  QStringList faults;
  for (const QPointer<QWidget>& stop : walk.stops) {
    auto* view = qobject_cast<QAbstractItemView*>(stop.data());
    if (!view || view->hasFocus() || view->isAncestorOf(QApplication::focusWidget())) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    if (!face) continue;
    for (int i = 0; i < face->childCount(); ++i) {
      QAccessibleInterface* child = face->child(i);
      if (child && child->state().focused) {
        faults << describe(view) + QStringLiteral(" has a cell that reads as focused: ") +
                      child->text(QAccessible::Name);
      }
    }
  }
  return faults;
}

QStringList openListFaults(QComboBox* combo) {
  QStringList faults;
  QAbstractItemView* view = combo->view();
  QWidget* list = view->parentWidget();
  if (!list || !list->isVisible()) return {describe(combo) + QStringLiteral(" has no open list")};
  const QRect shown = view->viewport()->rect();
  for (int row = 0; row < combo->count(); ++row) {
    const QRect cell = view->visualRect(combo->model()->index(row, combo->modelColumn()));
    if (cell.intersects(shown) && !shown.contains(cell)) {
      faults << describe(combo) + QStringLiteral(" shows its row '%1' only in part").arg(combo->itemText(row));
      break;
    }
  }
  // A list that may show all its rows at once has nothing to scroll: no scroll bar, no scroll
  // arrows over its ends.
  bool scrolls = view->verticalScrollBar()->maximum() > 0;
  for (QWidget* part : list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    scrolls = scrolls || (part != view && part->isVisible());
  }
  if (scrolls && combo->count() <= combo->maxVisibleItems()) {
    faults << describe(combo) + QStringLiteral(" scrolls a list of %1 rows").arg(combo->count());
  }
  return faults;
}

QStringList dropDownFaults(const TabWalk& walk) {
  QStringList faults;
  for (const QPointer<QWidget>& stop : walk.stops) {
    QPointer<QComboBox> combo = qobject_cast<QComboBox*>(stop.data());
    if (!focusDropDown(combo)) continue;
    QTest::keyClick(combo, Qt::Key_F4);
    QApplication::processEvents();
    QWidget* list = combo->view()->parentWidget();
    if (!list || !list->isVisible()) continue;  // read-only: a form in view mode opens no list
    faults << openListFaults(combo);
    const QString what = describe(combo);
    QWidget* inList = QApplication::focusWidget();
    QTest::keyClick(inList ? inList : combo->view(), Qt::Key_Escape);
    QApplication::processEvents();
    if (!combo || !combo->isVisible()) {
      faults << what + QStringLiteral(": Esc in its list left the page too");
      break;
    }
    if (list->isVisible()) {
      faults << what + QStringLiteral(" keeps its list open on Esc");
      combo->hidePopup();
    } else if (QApplication::focusWidget() != combo) {
      faults << what + QStringLiteral(": Esc in its list left the focus on ") +
                    describe(QApplication::focusWidget());
    }
  }
  return faults;
}

bool toggleAsReader(QWidget* box) { return toggleAsReader(QAccessible::queryAccessibleInterface(box)); }

bool toggleAsReader(QAccessibleInterface* cell) {
  QAccessibleActionInterface* actions = cell ? cell->actionInterface() : nullptr;
  if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::toggleAction())) return false;
  actions->doAction(QAccessibleActionInterface::toggleAction());
  return true;
}

QAccessibleInterface* cellAsReader(QAbstractItemView* view, int row, int column) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
  QAccessibleTableInterface* table = face ? face->tableInterface() : nullptr;
  return table ? table->cellAt(row, column) : nullptr;
}

QStringList escAgainFaults(QComboBox* combo) {
  QPointer<QComboBox> guard(combo);
  QTest::keyClick(combo, Qt::Key_F4);
  QApplication::processEvents();
  QPointer<QWidget> list = combo->view()->parentWidget();
  if (!list || !list->isVisible()) return {};  // read-only: a form in view mode opens no list
  const QString what = describe(combo);
  QPointer<QWidget> inList = QApplication::focusWidget();
  QPointer<QWindow> listWindow = list->windowHandle();
  QTest::keyClick(inList ? inList.data() : combo->view(), Qt::Key_Escape);
  QApplication::processEvents();
  if (!guard || list->isVisible()) return {};  // dropDownFaults tells of it
  // The key again as the bridge sends it: a copy without a timestamp, sent to the list, and posted
  // to the list's window.
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    if (!inList) break;
    QKeyEvent again(type, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(inList, &again);
  }
  QApplication::processEvents();
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    if (listWindow) QCoreApplication::postEvent(listWindow, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
  }
  QApplication::processEvents();
  nextTurn();  // a page that leaves goes on the next turn
  nextTurn();
  if (!guard || !guard->isVisible()) return {what + QStringLiteral(": the Esc that closed its list, sent again, left the page")};
  if (QApplication::focusWidget() != guard) {
    return {what + QStringLiteral(": the Esc that closed its list, sent again, left the focus on ") +
            describe(QApplication::focusWidget())};
  }
  return {};
}

QStringList escAgainFaults(const TabWalk& walk) {
  QStringList faults;
  for (const QPointer<QWidget>& stop : walk.stops) {
    QPointer<QComboBox> combo = qobject_cast<QComboBox*>(stop.data());
    if (!focusDropDown(combo)) continue;
    const QStringList found = escAgainFaults(combo);
    faults << found;
    if (!found.isEmpty() && (!combo || !combo->isVisible())) break;
  }
  return faults;
}

QStringList roleAndDescriptionFaults(const TabWalk& walk) {
  QStringList faults;
  static const QRegularExpression markup(QStringLiteral("<\\s*/?\\s*[A-Za-z][^>]*>"));
  for (QWidget* stop : walk.stops) {
    QAccessibleInterface* face = stop && stop->isVisible() ? QAccessible::queryAccessibleInterface(stop) : nullptr;
    if (!face) continue;
    const QString name = face->text(QAccessible::Name);
    const QString description = face->text(QAccessible::Description);
    // An icon button named by its tooltip (an arrow, a cross): the tooltip is not read again.
    auto* button = qobject_cast<QAbstractButton*>(stop);
    const bool iconOnly = button && button->text().isEmpty() && !button->icon().isNull();
    if (iconOnly && !description.isEmpty() && name.contains(description)) {
      faults << describe(stop) + QStringLiteral(" has a description that says its name again: '%1'").arg(description);
    }
    if (description.contains(markup)) {
      faults << describe(stop) + QStringLiteral(" has a description read as markup: '%1'").arg(description);
    }
    // A check box of the kit is a QCheckBox, or a switch that toggles what it shows.
    if (button && face->role() == QAccessible::CheckBox && !qobject_cast<QCheckBox*>(button) &&
        !button->inherits("brumelo::ToggleSwitch") && !isOneOfASet(button)) {
      faults << describe(stop) + QStringLiteral(" reads as a check box");
    }
  }
  return faults;
}

namespace {

ReaderEvents* liveReaderEvents = nullptr;

}  // namespace

ReaderEvents::ReaderEvents() { liveReaderEvents = this; }

ReaderEvents::~ReaderEvents() { liveReaderEvents = nullptr; }

ReaderEvents* ReaderEvents::live() { return liveReaderEvents; }

int ReaderEvents::count(QAccessible::Event type, const QObject* object) const {
  return static_cast<int>(events_.count({type, object}));
}

AlertRecorder::AlertRecorder() {
  QObject::connect(&AlertAnnouncer::instance(), &AlertAnnouncer::announced, &context_, [this](QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    texts_ << (face ? face->text(QAccessible::Name) : QString());
    objects_ << widget;
  });
}

}  // namespace brumelo::test
