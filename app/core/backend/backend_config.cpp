/*
 * Settles which backend the program talks to and derives addresses and names from that choice.
 * fromBuildAndEnvironment only fills the two settings; checking them is left to validate, a
 * separate call. The other methods read projectUrl and leave it unchanged.
 */
#include "core/backend/backend_config.h"

#include <QHostAddress>

#include "core/backend/backend_build_settings.h"
#include "core/error.h"

namespace brumelo {

BackendConfig BackendConfig::fromBuildAndEnvironment() {
  BackendConfig config{QUrl(QStringLiteral(BRUMELO_BUILD_BACKEND_URL)), QStringLiteral(BRUMELO_BUILD_BACKEND_KEY)};
  const QString url = qEnvironmentVariable("BRUMELO_BACKEND_URL");
  const QString key = qEnvironmentVariable("BRUMELO_BACKEND_KEY");
  // An unset variable and an empty one both read as an empty string, so either keeps the build's
  // value. Each setting is overridden on its own.
  if (!url.isEmpty()) config.projectUrl = QUrl(url);
  if (!key.isEmpty()) config.publishableKey = key;
  return config;
}

void BackendConfig::validate() const {
  const QString host = projectUrl.host();
  const bool loopback = host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
  const QString scheme = projectUrl.scheme();
  if (!projectUrl.isValid() || host.isEmpty() ||
      !(scheme == QLatin1String("https") || (scheme == QLatin1String("http") && loopback))) {
    throw AppException(QStringLiteral("Invalid backend project URL: ") + projectUrl.toString());
  }
  if (publishableKey.trimmed().isEmpty()) throw AppException(QStringLiteral("Missing backend publishable key"));
}

QString BackendConfig::storageKey() const {
  return QStringLiteral("sb-") + projectUrl.host().section(QLatin1Char('.'), 0, 0) + QStringLiteral("-auth-token");
}

QUrl BackendConfig::endpoint(const QString& path) const {
  QUrl url = projectUrl;
  QString base = url.path();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  // A project path of /base/ and a path of /rest/v1/items give /base/rest/v1/items; the caller's
  // path must bring its leading slash.
  url.setPath(base + path);
  url.setQuery(QString());
  url.setFragment(QString());
  return url;
}

bool BackendConfig::isSameOrigin(const QUrl& url) const {
  return url.scheme() == projectUrl.scheme() && url.host() == projectUrl.host() && url.port(-1) == projectUrl.port(-1);
}

}  // namespace brumelo
