#include "core/backend/json_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brumelo {

std::optional<QJsonValue> parseJsonReply(const QByteArray& body) {
  if (body.trimmed().isEmpty()) return QJsonValue(QJsonValue::Undefined);
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error == QJsonParseError::NoError) {
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
  }
  // Qt reads only objects and arrays at the top level: read a scalar inside an array.
  const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]", &error);
  if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1) return wrapped.array().first();
  return std::nullopt;
}

}  // namespace brumelo
