/*
 * Turns a failed backend call into one exception that carries both a readable text and its
 * separate parts. For an HTTP error, fromReply picks the message and code out of the body with
 * stringField and passes them to the constructor, where describe composes the text for the base
 * class.
 */
#include "core/backend/backend_error.h"

#include <QJsonObject>

#include "core/backend/json_reply.h"

namespace brumelo {
namespace {

// Only Http texts gain the status and code, as in "Backend error 409: Duplicate (X1)"; for the
// other kinds the message is used as it is.
QString describe(BackendError::Kind kind, int status, const QString& message, const QString& code) {
  switch (kind) {
    case BackendError::Kind::Http: {
      QString text = QStringLiteral("Backend error %1: %2").arg(status).arg(message);
      if (!code.isEmpty()) text += QStringLiteral(" (%1)").arg(code);
      return text;
    }
    case BackendError::Kind::Timeout:
    case BackendError::Kind::Network:
    case BackendError::Kind::BadReply:
    case BackendError::Kind::Redirect:
    case BackendError::Kind::Auth:
      return message;
  }
  return message;
}

// The order of the keys is their priority. Missing, empty and non-string values are passed over,
// so {"message": "", "error": "denied"} yields "denied".
QString stringField(const QJsonObject& o, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString() && !v.toString().isEmpty()) return v.toString();
  }
  return {};
}

}  // namespace

// The base class is initialised first, so describe reads the strings before they are moved into
// the members.
BackendError::BackendError(Kind kind, int status, QString backendMessage, QString code, QJsonValue details)
    : AppException(describe(kind, status, backendMessage, code)),
      kind_(kind),
      status_(status),
      backendMessage_(std::move(backendMessage)),
      code_(std::move(code)),
      details_(std::move(details)) {}

BackendError BackendError::fromReply(int status, const QByteArray& body) {
  const std::optional<QJsonValue> json = parseJsonReply(body);
  if (json && json->isObject()) {
    const QJsonObject o = json->toObject();
    QString message = stringField(o, {"message", "msg", "error_description", "error"});
    if (message.isEmpty()) message = QStringLiteral("HTTP %1").arg(status);
    return BackendError(Kind::Http, status, message, stringField(o, {"code", "error_code"}), *json);
  }
  // An empty body parses as an undefined value, not as a failure, so it also comes here and ends
  // as, say, "HTTP 502". The cut to 200 characters affects the message only; details keep the
  // whole body.
  QString text = QString::fromUtf8(body).simplified();
  if (text.size() > 200) text = text.left(200) + QStringLiteral("...");
  if (text.isEmpty()) text = QStringLiteral("HTTP %1").arg(status);
  return BackendError(Kind::Http, status, text, {}, json ? *json : QJsonValue(QString::fromUtf8(body)));
}

}  // namespace brumelo
