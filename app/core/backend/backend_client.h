#pragma once
// The client of the hosted backend: authentication (BackendAuth), tables (TableQuery), RPCs and
// edge functions over HTTP. Every request for tables, RPCs and functions carries `apikey` with
// the publishable key and `Authorization: Bearer` with the access token (refreshed first when it
// is about to expire) or, signed out, the publishable key; headers a request already has are kept.
// Requests go only to the project's own origin and redirects are never followed. Failures are
// thrown as BackendError with the HTTP status and the backend's message.
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

#include "core/backend/backend_auth.h"
#include "core/backend/backend_config.h"
#include "core/backend/backend_transport.h"
#include "core/backend/credential_store.h"
#include "core/backend/http_exchange.h"
#include "core/backend/table_query.h"
#include "core/clock.h"
#include "core/providers/provider.h"

namespace brumelo {

class PreferenceStore;

struct RpcOptions {
  bool single = false;  // ask for one object rather than a list of rows
  std::optional<std::chrono::milliseconds> timeout;
};

struct FunctionOptions {
  QJsonValue body;  // sent as JSON; undefined: no body
  HttpHeaders headers;
  std::optional<std::chrono::milliseconds> timeout;
  QByteArray method = "POST";
};

struct FunctionResponse {
  int status = 0;
  QJsonValue data;  // the decoded JSON, or the text of a reply that is not JSON
  QByteArray body;  // the reply as it came, for text that must stay exact (a whole real's ".0")
};

class BackendClient : public QObject {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<CredentialStore> credentials;  // none: the keychain with a private file behind it
    std::shared_ptr<PreferenceStore> preferences;  // where the PKCE verifier waits
    Clock clock;                                   // required
    std::chrono::milliseconds timeout{30000};      // a call's time-out when it names none
    // The most a whole call may take, however its reply trickles in; 0: kRequestCeilingTimeouts
    // of its time-out.
    std::chrono::milliseconds ceiling{0};
    std::chrono::seconds refreshMargin{90};
    std::chrono::milliseconds autoRefreshInterval{30000};
  };

  // Throws AppException when the settings are not valid (BackendConfig::validate).
  BackendClient(BackendConfig config, Options options, QObject* parent = nullptr);
  ~BackendClient() override;

  // Makes the kept session current (see BackendAuth::restoreSession).
  QCoro::Task<> start();

  const BackendConfig& config() const { return config_; }
  BackendAuth& auth() { return *auth_; }
  std::chrono::milliseconds defaultTimeout() const { return options_.timeout; }

  TableQuery from(const QString& table);
  // POST /rest/v1/rpc/<name>: the RPC's result (an object, a list of rows or a scalar).
  QCoro::Task<QJsonValue> rpc(QString name, QJsonObject params = {}, RpcOptions options = {});
  // /functions/v1/<name>: a status outside 200..299 throws BackendError whose details are the
  // decoded reply.
  QCoro::Task<FunctionResponse> invokeFunction(QString name, FunctionOptions options = {});

  // Sends a request to the project with the key headers added (see above).
  QCoro::Task<HttpResponse> send(HttpRequest request);
  // The requests on their way whose reply has not been taken yet, the session's own included.
  int requestsInFlight() const { return transport_.requestsInFlight(); }

  // Table, RPC and function names are ours: letters, digits, "_" and "-" only.
  static void checkName(const QString& kind, const QString& name);

 private:
  BackendConfig config_;
  Options options_;
  QNetworkAccessManager network_;  // a child of the client: the requests on their way are its descendants
  BackendTransport transport_;
  std::unique_ptr<BackendAuth> auth_;
};

// The client of the build's (or the environment's) backend, keeping its PKCE verifier in the
// container's preference store. Start-up restores its kept session.
extern const Provider<std::shared_ptr<BackendClient>> backendClientProvider;

}  // namespace brumelo
