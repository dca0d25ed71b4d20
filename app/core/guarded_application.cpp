#include "core/guarded_application.h"

#include <QEvent>
#include <QMetaEnum>
#include <QPointer>
#include <exception>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/pending_resumes.h"

namespace brumelo {
namespace {

// `className` was read before the event ran; the name only if the receiver outlived it.
QString receiverText(const char* className, const QObject* receiver) {
  const QString type = className ? QString::fromLatin1(className) : QStringLiteral("(none)");
  const QString name = receiver ? receiver->objectName() : QString();
  return name.isEmpty() ? type : type + QStringLiteral(" \"") + name + u'"';
}

QString eventText(const QEvent* event) {
  if (!event) return QStringLiteral("(none)");
  const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
  const char* key = types.valueToKey(event->type());
  return key ? QString::fromLatin1(key) : QString::number(static_cast<int>(event->type()));
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

GuardedApplication::~GuardedApplication() { deliverPendingResumes(); }

// Receivers include objects of classes that libraries keep private (the web engine's view items),
// whose type information the undefined-behaviour checker cannot see: it would take their virtual
// calls for calls on a wrong type.
__attribute__((no_sanitize("vptr"))) bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  // A handler may delete its receiver before it throws.
  const char* className = receiver ? receiver->metaObject()->className() : nullptr;
  const QPointer<QObject> alive(receiver);
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    logWarning(lcDesktop(), QStringLiteral("[Desktop] Unhandled error in ") + receiverText(className, alive.data()) +
                                QStringLiteral(" handling ") + eventText(event) + QStringLiteral(": ") +
                                errorText(std::current_exception()));
    return false;
  }
}

}  // namespace brumelo

#include "moc_guarded_application.cpp"
