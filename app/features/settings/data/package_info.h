#pragma once
// What the app information page shows of the running build: its version and build number (one
// CMake setting, cmake/BrumeloVersion.cmake, which the Windows version resource shares) and the
// privacy policy's address (a build setting).
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>

namespace brumelo {

struct PackageInfo {
  QString version;      // "1.2.5"
  QString buildNumber;  // "98"
};

// The build's own information.
PackageInfo builtPackageInfo();

// A read of the package information, awaited by the page; a test may hold it back or fail it.
using PackageInfoQuery = std::function<QCoro::Task<PackageInfo>()>;
PackageInfoQuery builtPackageInfoQuery();

// The privacy policy's address as the build names it.
QUrl privacyPolicyUrl();

// Whether `url` is an absolute http or https address with a host: the only kind the page opens.
bool isWebAddress(const QUrl& url);

}  // namespace brumelo
