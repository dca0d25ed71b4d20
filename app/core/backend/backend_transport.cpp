#include "core/backend/backend_transport.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>

#include "core/backend/backend_error.h"

namespace brumelo {

QCoro::Task<HttpResponse> BackendTransport::send(HttpRequest request) {
  const std::shared_ptr<int> counted = inFlight_;
  ++*counted;
  const std::unique_ptr<int, void (*)(int*)> inFlight(counted.get(), [](int* count) { --*count; });
  QNetworkRequest networkRequest(request.url);
  networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);
  // The time-out counts from when the request is handed to the network and starts again with
  // every bytes sent or received, so a reply that still comes in is never cut off, and a request
  // that hears nothing ends at its time-out however its connection was opened.
  networkRequest.setTransferTimeout(
      static_cast<int>(std::clamp<qint64>(request.timeout.count(), 1, std::numeric_limits<int>::max())));

  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
      network_->sendCustomRequest(networkRequest, request.method, request.body),
      [](QNetworkReply* r) { r->deleteLater(); });
  // A body larger than the caller takes is cut off as soon as it is announced or has arrived.
  bool tooLarge = false;
  if (request.maxReplyBytes > 0) {
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&tooLarge, max = request.maxReplyBytes, r = reply.get()](qint64 received, qint64 total) {
                       if (tooLarge || (received <= max && total <= max)) return;
                       tooLarge = true;
                       r->abort();
                     });
  }
  // A reply that trickles a byte at a time never lets the time-out pass: the whole request ends at
  // its ceiling.
  bool overran = false;
  QTimer ceiling;
  ceiling.setSingleShot(true);
  QObject::connect(&ceiling, &QTimer::timeout, reply.get(), [&overran, r = reply.get()] {
    overran = true;
    r->abort();
  });
  ceiling.start(std::chrono::milliseconds(
      std::clamp<qint64>(request.wholeCeiling().count(), 1, std::numeric_limits<int>::max())));
  co_await reply.get();
  ceiling.stop();

  const QString where = QString::fromUtf8(request.method) + QLatin1Char(' ') + request.url.path();
  if (overran) {
    throw BackendError(BackendError::Kind::Timeout, 0,
                       QStringLiteral("The backend's reply did not end within %1 ms (%2)")
                           .arg(request.wholeCeiling().count())
                           .arg(where));
  }
  if (tooLarge) {
    throw BackendError(BackendError::Kind::BadReply, 0,
                       QStringLiteral("The backend's reply passed %1 bytes; it was refused (%2)")
                           .arg(request.maxReplyBytes)
                           .arg(where));
  }
  // Qt ends a request whose time-out passed as cancelled (or, in later versions, as timed out);
  // nothing else here cancels one but the size check above.
  const bool timedOut =
      reply->error() == QNetworkReply::TimeoutError || reply->error() == QNetworkReply::OperationCanceledError;
  if (timedOut) {
    throw BackendError(
        BackendError::Kind::Timeout, 0,
        QStringLiteral("The backend did not answer within %1 ms (%2)").arg(request.timeout.count()).arg(where));
  }
  const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Connection and proxy failures, also one that cut a reply short after its status line; HTTP
  // error statuses (which Qt reports as content, protocol and server errors) are replies.
  const QNetworkReply::NetworkError error = reply->error();
  const bool transportFailure = error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
  if (!statusAttribute.isValid() || transportFailure) {
    throw BackendError(BackendError::Kind::Network, 0,
                       QStringLiteral("Cannot reach the backend (%1): %2").arg(where, reply->errorString()));
  }
  HttpResponse response;
  response.status = statusAttribute.toInt();
  response.body = reply->readAll();
  for (const auto& pair : reply->rawHeaderPairs()) response.headers.append(pair);
  if (response.status >= 300 && response.status < 400) {
    const QUrl target = request.url.resolved(QUrl::fromEncoded(response.header("Location")));
    throw BackendError(BackendError::Kind::Redirect, response.status,
                       QStringLiteral("The backend answered %1 with a redirect to %2, which is not followed")
                           .arg(where, target.host().isEmpty() ? QStringLiteral("an unknown address") : target.host()));
  }
  co_return response;
}

}  // namespace brumelo
