#include "widgets/accessible_role.h"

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

}  // namespace

void registerAccessibleRole(const char* className, QAccessible::Role role) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&roleFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  roles().insert(QString::fromLatin1(className), role);
}

}  // namespace brumelo
