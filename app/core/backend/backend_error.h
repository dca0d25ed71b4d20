#pragma once
// The error of a backend call: the HTTP status (0 when no reply came), the backend's own message
// and code, and the decoded reply as details. Thrown by the client's tasks.
#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "core/error.h"

namespace brumelo {

class BackendError : public AppException {
 public:
  enum class Kind {
    Http,      // the backend answered with a status outside 200..299
    Timeout,   // no answer within the call's time-out
    Network,   // refused, dropped or otherwise failed connection
    BadReply,  // an answer that is not JSON, or JSON of the wrong shape
    Redirect,  // the backend answered with a redirect, which is never followed
    Auth,      // nobody is signed in where a session is needed
  };

  BackendError(Kind kind, int status, QString backendMessage, QString code = {}, QJsonValue details = {});

  // The error of a reply whose status is outside 200..299: the message and code are read from the
  // JSON body in the forms the backend's services use ({"message"}, {"msg"}, {"error_description"},
  // {"error"}; {"code"}, {"error_code"}); a body that is not JSON gives its text as the message.
  static BackendError fromReply(int status, const QByteArray& body);

  Kind kind() const { return kind_; }
  int status() const { return status_; }
  const QString& backendMessage() const { return backendMessage_; }
  const QString& code() const { return code_; }
  const QJsonValue& details() const { return details_; }

 private:
  Kind kind_;
  int status_;
  QString backendMessage_;
  QString code_;
  QJsonValue details_;
};

}  // namespace brumelo
