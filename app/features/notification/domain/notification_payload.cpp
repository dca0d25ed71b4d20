/*
 * Turns a reminder's kind and its key and value texts into compact JSON. Qt's own writer escapes
 * the texts, while the braces, the commas and the order are set by hand.
 */
#include "features/notification/domain/notification_payload.h"

#include <QJsonDocument>
#include <QJsonArray>

namespace brumelo {
namespace {

// A JSON string literal of `text`, as QJsonDocument writes it.
QString jsonString(const QString& text) {
  // Inside an array Qt escapes quotes and control characters; cutting the first and last byte then
  // drops the brackets. The 11 bytes ["morning"] become the 9 bytes "morning", quotes included.
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

QString notificationTypeName(NotificationType type) {
  switch (type) {
    case NotificationType::budgetWarning:
      return QStringLiteral("budgetWarning");
    case NotificationType::challengeEncouragement:
      return QStringLiteral("challengeEncouragement");
    case NotificationType::weeklyReminder:
      return QStringLiteral("weeklyReminder");
    case NotificationType::monthlyReminder:
      return QStringLiteral("monthlyReminder");
  }
  // Reached only by a value outside the enumerators, which thus has an empty name.
  return {};
}

QString toString(NotificationType type) { return QStringLiteral("NotificationType.") + notificationTypeName(type); }

QString NotificationPayload::toText() const {
  // Written by hand so that the keys keep their order (QJsonObject sorts them).
  QString text = QStringLiteral("{\"type\":") + jsonString(notificationTypeName(type)) + QStringLiteral(",\"data\":{");
  // Empty data gives "data":{}, and a key given twice is written twice.
  bool first = true;
  for (const auto& [key, value] : data) {
    if (!first) text += u',';
    first = false;
    text += jsonString(key) + u':' + jsonString(value);
  }
  return text + QStringLiteral("}}");
}

}  // namespace brumelo
