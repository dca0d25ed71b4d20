/*
 * Answers Qt's requests for accessible interfaces through three factories. The marking functions
 * install their factory on first use and record the choice, in a table by class name or as a
 * dynamic property on the widget, where the factory reads it later. Qt caches an interface once
 * made, so marking a single widget also deletes one that does not fit, and the next query builds
 * another. Buttons marked as options or dialog openers get interfaces derived from
 * PressableAccessible, which turns the reader's press action into a click.
 */
#include "widgets/accessible_role.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace brumelo {
namespace {

// A local static is built on the first call, so a class can be registered at any point of
// start-up.
QHash<QString, QAccessible::Role>& roles() {
  static QHash<QString, QAccessible::Role> byClass;
  return byClass;
}

constexpr char kReaderRole[] = "readerRole";

// Qt asks with each class name of the object's hierarchy in turn, the most derived first. A role
// given to the widget itself comes before its class's.
QAccessibleInterface* roleFactory(const QString& className, QObject* object) {
  // The casts below are static, so an object that is no widget is left to other factories.
  if (!object->isWidgetType()) return nullptr;
  const QVariant own = object->property(kReaderRole);
  if (own.isValid()) return new QAccessibleWidget(static_cast<QWidget*>(object), own.value<QAccessible::Role>());
  const auto found = roles().constFind(className);
  // Null passes the question on: for a subclass without an entry, Qt asks again with its base
  // class's name, which may have one.
  if (found == roles().constEnd()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), *found);
}

void installRoleFactory() {
  // The initialiser of a local static runs once, so later calls install nothing.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&roleFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
}

constexpr char kReadsAsOption[] = "readsAsOption";

// A pressable button named by its text when it has no name of its own.
class TextNamedAccessible : public PressableAccessible {
 public:
  using PressableAccessible::PressableAccessible;

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && button()->accessibleName().isEmpty()) return button()->text();
    return QAccessibleWidget::text(t);
  }
};

class OptionButtonAccessible : public TextNamedAccessible {
 public:
  explicit OptionButtonAccessible(QAbstractButton* button) : TextNamedAccessible(button, QAccessible::RadioButton) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    return state;
  }
};

// Goes by the mark on the object and not by the class name, so it answers before a role registered
// for a base class is reached.
QAccessibleInterface* optionFactory(const QString& /*className*/, QObject* object) {
  auto* button = qobject_cast<QAbstractButton*>(object);
  // An unmarked button has no such property, and the invalid QVariant converts to false.
  return button != nullptr && button->property(kReadsAsOption).toBool() ? new OptionButtonAccessible(button) : nullptr;
}

constexpr char kReadsAsDialogButton[] = "readsAsDialogButton";

class DialogButtonAccessible : public TextNamedAccessible {
 public:
  explicit DialogButtonAccessible(QAbstractButton* button) : TextNamedAccessible(button, QAccessible::Button) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = false;
    state.checked = false;
    state.hasPopup = true;
    return state;
  }
};

QAccessibleInterface* dialogButtonFactory(const QString& /*className*/, QObject* object) {
  auto* button = qobject_cast<QAbstractButton*>(object);
  return button != nullptr && button->property(kReadsAsDialogButton).toBool() ? new DialogButtonAccessible(button)
                                                                              : nullptr;
}

// Marks `button` with `property`, which its factory reads, and lets go of an interface made
// earlier by another (a state change announces one), which would keep the button's old reading.
template <class Accessible>
void readThrough(QAbstractButton* button, const char* property) {
  // The mark must be set before the query, which may build the interface through the factory on
  // the spot.
  button->setProperty(property, true);
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(button);
  // An interface of the wanted type stays. Another is deleted through its id, since Qt's cache
  // owns it.
  if (made != nullptr && dynamic_cast<Accessible*>(made) == nullptr) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

}  // namespace

PressableAccessible::PressableAccessible(QAbstractButton* button, QAccessible::Role role)
    : QAccessibleWidget(button, role) {}

// The cast holds because the constructor accepts only a QAbstractButton.
QAbstractButton* PressableAccessible::button() const { return static_cast<QAbstractButton*>(widget()); }

QStringList PressableAccessible::actionNames() const {
  return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void PressableAccessible::doAction(const QString& action) {
  if (action == pressAction()) {
    // On a disabled button the press ends here as handled and does not reach the base class.
    if (button()->isEnabled()) button()->click();
    return;
  }
  QAccessibleWidget::doAction(action);
}

QStringList PressableAccessible::keyBindingsForAction(const QString& action) const {
  if (action == pressAction()) return {QStringLiteral("Space")};
  return QAccessibleWidget::keyBindingsForAction(action);
}

void readAsOption(QAbstractButton* button) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&optionFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  readThrough<OptionButtonAccessible>(button, kReadsAsOption);
}

void readAsDialogButton(QAbstractButton* button) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&dialogButtonFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  readThrough<DialogButtonAccessible>(button, kReadsAsDialogButton);
}

QString nameWithValue(const QString& label, const QString& value) {
  // An empty value adds no separator: "Year" stays "Year", not "Year, ".
  if (value.isEmpty()) return label;
  return label + QStringLiteral(", ") + value;
}

// Interfaces that already exist are left alone, so register a class before its widgets are first
// queried.
void registerAccessibleRole(const char* className, QAccessible::Role role) {
  installRoleFactory();
  roles().insert(QString::fromLatin1(className), role);
}

void readWidgetAsRole(QWidget* widget, QAccessible::Role role) {
  const QVariant own = widget->property(kReaderRole);
  // Marking again with the same role ends here, so showAlertText can call this on every update.
  if (own.isValid() && own.value<QAccessible::Role>() == role) return;
  installRoleFactory();
  widget->setProperty(kReaderRole, QVariant::fromValue(role));
  // An interface made earlier (a state change announces one) would keep the widget's old role.
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
  if (made != nullptr && made->role() != role) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setReaderName(QWidget* widget, const QString& name) {
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

}  // namespace brumelo
