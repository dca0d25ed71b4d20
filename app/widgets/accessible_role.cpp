#include "widgets/accessible_role.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace brumelo {
namespace {

QHash<QString, QAccessible::Role>& roles() {
  static QHash<QString, QAccessible::Role> byClass;
  return byClass;
}

// Qt asks with each class name of the object's hierarchy in turn, the most derived first.
QAccessibleInterface* roleFactory(const QString& className, QObject* object) {
  const auto found = roles().constFind(className);
  if (found == roles().constEnd() || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), *found);
}

constexpr char kReadsAsOption[] = "readsAsOption";

class OptionButtonAccessible : public PressableAccessible {
 public:
  explicit OptionButtonAccessible(QAbstractButton* button) : PressableAccessible(button, QAccessible::RadioButton) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && button()->accessibleName().isEmpty()) return button()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    return state;
  }
};

QAccessibleInterface* optionFactory(const QString& /*className*/, QObject* object) {
  auto* button = qobject_cast<QAbstractButton*>(object);
  return button != nullptr && button->property(kReadsAsOption).toBool() ? new OptionButtonAccessible(button) : nullptr;
}

}  // namespace

PressableAccessible::PressableAccessible(QAbstractButton* button, QAccessible::Role role)
    : QAccessibleWidget(button, role) {}

QAbstractButton* PressableAccessible::button() const { return static_cast<QAbstractButton*>(widget()); }

QStringList PressableAccessible::actionNames() const {
  return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void PressableAccessible::doAction(const QString& action) {
  if (action == pressAction()) {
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
  button->setProperty(kReadsAsOption, true);
  // An interface made earlier (a state change announces one) would keep the button's old role.
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(button);
  if (made != nullptr && made->role() != QAccessible::RadioButton) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

QString nameWithValue(const QString& label, const QString& value) {
  if (value.isEmpty()) return label;
  return label + QStringLiteral(", ") + value;
}

void registerAccessibleRole(const char* className, QAccessible::Role role) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&roleFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  roles().insert(QString::fromLatin1(className), role);
}

}  // namespace brumelo
