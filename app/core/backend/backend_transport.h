#pragma once
// Sends one HTTP request and waits for its reply, within the request's time-out counted from when
// it is handed to the network or from the last bytes sent or received, and within its ceiling
// counted from when it is handed to the network, however its bytes trickle in. Redirects are
// never followed (the reply of a redirect is an error), so the key never travels to another host.
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <memory>

#include "core/backend/http_exchange.h"

namespace brumelo {

class BackendTransport {
 public:
  explicit BackendTransport(QNetworkAccessManager* network) : network_(network) {}

  // The reply, whatever its status; throws BackendError for a time-out, a failed connection
  // and a redirect.
  QCoro::Task<HttpResponse> send(HttpRequest request);

  // The requests handed to the network whose reply (or failure) has not been taken yet.
  int requestsInFlight() const { return *inFlight_; }

 private:
  QNetworkAccessManager* network_;
  // Shared with each request on its way, which may end after the transport is gone.
  std::shared_ptr<int> inFlight_ = std::make_shared<int>(0);
};

}  // namespace brumelo
