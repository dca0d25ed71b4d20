#pragma once
// The app information page: the app's mark, name and line, its version and build ("-" until the
// package information has been read), the privacy policy (opened in the browser when its address
// is a web address) and the licence page of the bundled components.
#include <QCoroTask>
#include <QPixmap>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/settings/data/package_info.h"

class QLabel;

namespace brumelo {

class UrlLauncher;

struct AppInfoDependencies {
  PackageInfoQuery packageInfo;
  std::shared_ptr<UrlLauncher> urlLauncher;
  QUrl privacyPolicy;
  // The application's icon, `side` points square with rounded corners.
  std::function<QPixmap(int side, int cornerRadius, qreal devicePixelRatio)> appIcon;
};

class DesktopAppInfoScreen : public QWidget {
  Q_OBJECT
 public:
  DesktopAppInfoScreen(AppInfoDependencies dependencies, std::function<void()> onBack, QWidget* parent = nullptr);
  ~DesktopAppInfoScreen() override;

  // The version as shown: "-" until the package information has arrived.
  QString shownVersion() const;
  QString shownBuild() const;

  void openPrivacyPolicy();
  void openLicences();

 private:
  QCoro::Task<> loadPackageInfo();

  AppInfoDependencies dependencies_;
  std::optional<PackageInfo> info_;
  QLabel* version_ = nullptr;
  QLabel* build_ = nullptr;
};

}  // namespace brumelo
