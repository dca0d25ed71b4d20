#pragma once
// The settings the backend client is given once per process: the project URL and the publishable
// key. Both are build settings (CMake cache variables BRUMELO_BACKEND_URL and BRUMELO_BACKEND_KEY,
// harmless placeholders by default) that the environment variables of the same names override at
// run time, so the program can run against the local backend double.
#include <QString>
#include <QUrl>

namespace brumelo {

struct BackendConfig {
  QUrl projectUrl;
  QString publishableKey;

  // The build's settings, overridden by BRUMELO_BACKEND_URL and BRUMELO_BACKEND_KEY when set.
  static BackendConfig fromBuildAndEnvironment();

  // Throws AppException unless the URL is an https origin (plain http only for a loopback host,
  // where the local double runs) and the key is present.
  void validate() const;

  // The name under which the session is kept: "sb-" + first label of the host + "-auth-token".
  QString storageKey() const;

  // An address below the project, such as endpoint("/rest/v1/items").
  QUrl endpoint(const QString& path) const;

  // Whether `url` has the project's scheme, host and port.
  bool isSameOrigin(const QUrl& url) const;
};

}  // namespace brumelo
