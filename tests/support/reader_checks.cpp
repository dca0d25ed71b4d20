#include "support/reader_checks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTest>
#include <QToolButton>

#include "widgets/alert_announcer.h"

namespace brumelo::test {
namespace {

QString describe(QWidget* w) {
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

AlertRecorder::AlertRecorder() {
  QObject::connect(&AlertAnnouncer::instance(), &AlertAnnouncer::announced, &context_, [this](QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    texts_ << (face ? face->text(QAccessible::Name) : QString());
    objects_ << widget;
  });
}

}  // namespace brumelo::test
