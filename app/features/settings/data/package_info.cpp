/*
 * Turns the build's compile-time settings into values for the information page and tells which
 * addresses it may open.
 */
#include "features/settings/data/package_info.h"

#include "features/settings/data/app_build_info.h"

namespace brumelo {

PackageInfo builtPackageInfo() { return {QStringLiteral(BRUMELO_VERSION_NAME), QStringLiteral(BRUMELO_BUILD_NUMBER)}; }

PackageInfoQuery builtPackageInfoQuery() {
  return []() -> QCoro::Task<PackageInfo> { co_return builtPackageInfo(); };
}

QUrl privacyPolicyUrl() { return QUrl(QStringLiteral(BRUMELO_PRIVACY_POLICY_URL), QUrl::StrictMode); }

// An address that carries a user name or password is refused too, even with a proper scheme and
// host.
bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty() && url.userInfo().isEmpty();
}

}  // namespace brumelo
