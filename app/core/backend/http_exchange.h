#pragma once
// One HTTP request of the backend client and the reply that came back.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <chrono>

namespace brumelo {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
using QueryItems = QList<QPair<QString, QString>>;

// "key=value&..." with every character but the unreserved ones percent-encoded, so a value can
// never add a parameter or change another; set it with QUrl::setQuery(text, QUrl::StrictMode).
inline QString encodeQuery(const QueryItems& items) {
  QByteArray text;
  for (const auto& [key, value] : items) {
    if (!text.isEmpty()) text += '&';
    text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
  }
  return QString::fromLatin1(text);
}

// A whole request ends at this many of its time-outs, however its bytes trickle in.
inline constexpr int kRequestCeilingTimeouts = 3;

struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  HttpHeaders headers;
  QByteArray body;
  // Ends a request that has sent and heard nothing for this long.
  std::chrono::milliseconds timeout{30000};
  // Ends the request this long after it was handed to the network; 0: kRequestCeilingTimeouts
  // time-outs.
  std::chrono::milliseconds ceiling{0};
  // A reply whose body would pass this many bytes is refused while it arrives; 0: no limit.
  qint64 maxReplyBytes = 0;

  std::chrono::milliseconds wholeCeiling() const {
    return ceiling.count() > 0 ? ceiling : kRequestCeilingTimeouts * timeout;
  }

  bool hasHeader(const QByteArray& name) const {
    for (const auto& header : headers) {
      if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
  }
  void setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& header : headers) {
      if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
        header.second = value;
        return;
      }
    }
    headers.append({name, value});
  }
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;
  QByteArray body;

  QByteArray header(const QByteArray& name) const {
    for (const auto& header : headers) {
      if (header.first.compare(name, Qt::CaseInsensitive) == 0) return header.second;
    }
    return {};
  }
  bool isSuccess() const { return status >= 200 && status < 300; }
};

}  // namespace brumelo
