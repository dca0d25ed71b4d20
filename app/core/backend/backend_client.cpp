/*
 * Builds requests for RPCs and functions, sends them through one gate and turns the replies into
 * values or errors. The gate, send, checks the origin, fills in the headers a request lacks and
 * asks the authentication part for the bearer, which can cause a token refresh first.
 * Authentication requests use the same transport directly and do not pass the gate, so a refresh
 * never waits on itself. start should be awaited before relying on a kept session, as the
 * constructor restores none.
 */
#include "core/backend/backend_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include "core/backend/backend_config.h"
#include "core/backend/backend_error.h"
#include "core/backend/json_reply.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "core/providers/shared_preferences_provider.h"

namespace brumelo {
namespace {

// QJsonDocument holds only an object or an array, so a scalar is wrapped in an array and the
// brackets are cut off: true becomes [true], and the middle four bytes remain.
QByteArray jsonBytes(const QJsonValue& value) {
  if (value.isObject()) return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
  if (value.isArray()) return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

const Provider<std::shared_ptr<BackendClient>> backendClientProvider{
    "backendClientProvider", [](Ref& ref) {
      // The credential store stays unset here, which makes BackendAuth create its default one.
      BackendClient::Options options;
      options.preferences = ref.watch(sharedPreferencesProvider);
      options.clock = ref.read(clockProvider);
      return std::make_shared<BackendClient>(BackendConfig::fromBuildAndEnvironment(), std::move(options));
    }};

BackendClient::BackendClient(BackendConfig config, Options options, QObject* parent)
    : QObject(parent), config_(std::move(config)), options_(std::move(options)), network_(this), transport_(&network_) {
  config_.validate();
  // BackendAuth keeps a bare pointer to transport_. The member order matters: auth_ is declared
  // last and so destroyed first, before the transport and network it uses.
  auth_ = std::make_unique<BackendAuth>(
      config_, &transport_,
      BackendAuth::Options{options_.credentials, options_.preferences, options_.clock, options_.refreshMargin,
                           options_.autoRefreshInterval, options_.timeout});
}

BackendClient::~BackendClient() = default;

QCoro::Task<> BackendClient::start() { co_await auth_->restoreSession(); }

// The callers append the name to an endpoint path, where a "/" or "?" in it would address
// something else.
void BackendClient::checkName(const QString& kind, const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
  if (!plain.match(name).hasMatch()) throw AppException(QStringLiteral("Invalid %1 name: %2").arg(kind, name));
}

TableQuery BackendClient::from(const QString& table) { return TableQuery(this, table); }

QCoro::Task<HttpResponse> BackendClient::send(HttpRequest request) {
  // Checked before any header is added or token fetched, because the key and the user's bearer
  // would travel with the request.
  if (!config_.isSameOrigin(request.url)) {
    throw AppException(QStringLiteral("Refusing to send the backend key to ") + request.url.host());
  }
  if (request.ceiling.count() == 0) request.ceiling = options_.ceiling;
  if (!request.hasHeader("apikey")) request.setHeader("apikey", config_.publishableKey.toUtf8());
  // A request with its own Authorization skips the token lookup, and with it any refresh. A lookup
  // that throws stops the request before it is sent.
  if (!request.hasHeader("Authorization")) {
    const std::optional<QString> token = co_await auth_->accessTokenForRequest();
    request.setHeader("Authorization", "Bearer " + (token ? *token : config_.publishableKey).toUtf8());
  }
  if (!request.hasHeader("X-Client-Info")) request.setHeader("X-Client-Info", "brumelo-desktop");
  co_return co_await transport_.send(std::move(request));
}

QCoro::Task<QJsonValue> BackendClient::rpc(QString name, QJsonObject params, RpcOptions options) {
  checkName(QStringLiteral("RPC"), name);
  HttpRequest request;
  request.method = "POST";
  request.url = config_.endpoint(QStringLiteral("/rest/v1/rpc/") + name);
  request.timeout = options.timeout.value_or(options_.timeout);
  request.body = QJsonDocument(params).toJson(QJsonDocument::Compact);
  request.setHeader("Content-Type", "application/json");
  request.setHeader("Accept", options.single ? "application/vnd.pgrst.object+json" : "application/json");
  const HttpResponse response = co_await send(std::move(request));
  // The status is judged before the body is parsed, so a failure with a plain-text body is
  // reported as that failure and not as bad JSON.
  if (!response.isSuccess()) throw BackendError::fromReply(response.status, response.body);
  const std::optional<QJsonValue> json = parseJsonReply(response.body);
  if (!json) {
    throw BackendError(BackendError::Kind::BadReply, response.status,
                       QStringLiteral("The backend's reply to RPC %1 is not JSON").arg(name));
  }
  // Callers get null for a reply without a value, so they need not tell undefined from null.
  co_return json->isUndefined() ? QJsonValue(QJsonValue::Null) : *json;
}

QCoro::Task<FunctionResponse> BackendClient::invokeFunction(QString name, FunctionOptions options) {
  checkName(QStringLiteral("function"), name);
  HttpRequest request;
  request.method = options.method;
  request.url = config_.endpoint(QStringLiteral("/functions/v1/") + name);
  request.timeout = options.timeout.value_or(options_.timeout);
  request.headers = options.headers;
  // Undefined sends no body at all, whereas a JSON null is sent as the text null.
  if (!options.body.isUndefined()) {
    request.body = jsonBytes(options.body);
    if (!request.hasHeader("Content-Type")) request.setHeader("Content-Type", "application/json");
  }
  const HttpResponse response = co_await send(std::move(request));
  const bool isJson = response.header("Content-Type").startsWith("application/json");
  const std::optional<QJsonValue> json = parseJsonReply(response.body);
  QJsonValue data = json ? *json : QJsonValue(QString::fromUtf8(response.body));
  // Tested before the status, so a 502 labelled as JSON but holding a web page is thrown as
  // BadReply, with status 502 and the text as its details.
  if (isJson && !json) {
    throw BackendError(BackendError::Kind::BadReply, response.status,
                       QStringLiteral("The reply of function %1 is not the JSON it claims to be").arg(name), {},
                       QString::fromUtf8(response.body));
  }
  if (!response.isSuccess()) {
    // Parsed for its message and code, then built again so that the details carry the decoded
    // reply.
    BackendError error = BackendError::fromReply(response.status, response.body);
    throw BackendError(BackendError::Kind::Http, response.status, error.backendMessage(), error.code(), data);
  }
  co_return FunctionResponse{response.status, data, response.body};
}

}  // namespace brumelo

#include "moc_backend_client.cpp"
