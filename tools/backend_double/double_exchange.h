#pragma once
// One request as the backend double received it, and the reply a handler gives back.
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace brumelo {

struct DoubleCall {
  QString method;                         // "GET", "POST", ...
  QString path;                           // decoded path, such as "/rest/v1/items"
  QList<QPair<QString, QString>> query;   // decoded query items in order
  QHash<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
  QJsonValue json;  // the body read as JSON; undefined when it is empty or not JSON
  QString userId;   // the signed-in user of the bearer token; empty for the publishable key

  QString queryValue(const QString& key) const {
    for (const auto& [k, v] : query) {
      if (k == key) return v;
    }
    return {};
  }
  QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct DoubleReply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
  QList<QPair<QByteArray, QByteArray>> headers;

  static DoubleReply json(const QJsonValue& value, int status = 200) {
    DoubleReply reply;
    reply.status = status;
    if (value.isObject())
      reply.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
      reply.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (!value.isUndefined()) {
      // A scalar: wrap it in an array and cut the brackets off.
      const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
      reply.body = text.mid(1, text.size() - 2);
    }
    return reply;
  }
  static DoubleReply text(const QByteArray& body, int status = 200, QByteArray type = "text/plain") {
    return DoubleReply{status, body, std::move(type), {}};
  }
  static DoubleReply empty(int status = 204) { return DoubleReply{status, {}, {}, {}}; }
  static DoubleReply redirect(const QUrl& location, int status = 302) {
    return DoubleReply{status, {}, {}, {{"Location", location.toEncoded()}}};
  }
};

}  // namespace brumelo
