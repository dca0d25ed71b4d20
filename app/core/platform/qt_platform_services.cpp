#include "core/platform/qt_platform_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QNetworkInformation>

#include "core/dialog_wait.h"
#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"

namespace brumelo {
namespace {

class QtFileDialogService : public FileDialogService {
 public:
  explicit QtFileDialogService(QWidget* parent) : parent_(parent) {}

  QCoro::Task<QStringList> pickFiles(QString title, QString filter, bool multiple) override {
    auto* dialog = new QFileDialog(parent_, title, QString(), filter);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (co_await openAndWait(dialog) != QDialog::Accepted) co_return QStringList{};
    co_return dialog->selectedFiles();
  }

  QCoro::Task<std::optional<QString>> pickSavePath(QString title, QString suggestedName, QString filter) override {
    auto* dialog = new QFileDialog(parent_, title, suggestedName, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (co_await openAndWait(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
      co_return std::nullopt;
    }
    co_return dialog->selectedFiles().first();
  }

 private:
  QPointer<QWidget> parent_;
};

class QtUrlLauncher : public UrlLauncher {
 public:
  bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

class QtWindowActivator : public WindowActivator {
 public:
  explicit QtWindowActivator(QWidget* window) : window_(window) {}
  void bringToFront() override {
    if (!window_) return;
    if (window_->isMinimized()) window_->showNormal();
    window_->raise();
    window_->activateWindow();
  }
  void closeWindow() override {
    if (window_) window_->close();
  }

 private:
  QPointer<QWidget> window_;
};

class QtConnectivityService : public ConnectivityService {
 public:
  QtConnectivityService() { QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability); }
  bool isOnline() const override {
    const auto* info = QNetworkInformation::instance();
    // Without a backend nothing can be told: assume online and let requests fail on their own.
    if (!info) return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
  }
};

class QtShareService : public ShareService {
 public:
  void shareText(const QString& text) override { QApplication::clipboard()->setText(text); }
  void shareFile(const QString& path) override {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
  }
};

}  // namespace

void registerQtPlatformServices(PlatformServices& services, QWidget* mainWindow) {
  services.registerService<FileDialogService>(std::make_shared<QtFileDialogService>(mainWindow));
  services.registerService<UrlLauncher>(std::make_shared<QtUrlLauncher>());
  services.registerService<WindowActivator>(std::make_shared<QtWindowActivator>(mainWindow));
  services.registerService<ConnectivityService>(std::make_shared<QtConnectivityService>());
  services.registerService<DeepLinkService>(std::make_shared<DeepLinkService>());
  services.registerService<ShareService>(std::make_shared<QtShareService>());
}

}  // namespace brumelo
