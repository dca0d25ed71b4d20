/*
 * Answers the application's platform interfaces with Qt calls and registers one object per
 * interface in the registry it is given. The file dialogs and the window activator hold the main
 * window through QPointer, so either object may outlive it. Both dialog methods start in the same
 * remembered folder and, once a choice is accepted, store the folder of that choice for the next
 * dialog. The remaining services pass their calls straight to Qt and keep no state of their own.
 */
#include "core/platform/qt_platform_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QStandardPaths>

#include "core/dialog_wait.h"
#include "core/preference_store.h"
#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"

namespace brumelo {
namespace {

class QtFileDialogService : public FileDialogService {
 public:
  explicit QtFileDialogService(QWidget* parent) : parent_(parent) {}

  QCoro::Task<QStringList> pickFiles(QString title, QString filter, bool multiple) override {
    auto* dialog = new QFileDialog(parent_, title, startFolder(), filter);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Becomes null if the dialog is destroyed during the wait, so the code after the co_await
    // never touches a dead pointer.
    const QPointer<QFileDialog> alive(dialog);
    // The answer is named before it is compared: GCC 12 mishandles a co_await inside a longer
    // expression, and a dialog gone with its window (the program closing) answers nothing.
    const std::optional<int> answer = co_await openAndWait(dialog);
    // An empty answer also compares unequal to Accepted, so cancelling and losing the dialog both
    // give an empty list and leave the remembered folder alone.
    if (!alive || answer != QDialog::Accepted) co_return QStringList{};
    const QStringList files = alive->selectedFiles();
    if (!files.isEmpty()) rememberFolderOf(files.first());
    co_return files;
  }

  QCoro::Task<std::optional<QString>> pickSavePath(QString title, QString suggestedName, QString filter) override {
    // Folder and name are joined to preselect a full path: /home/u/Documents and report.pdf give
    // /home/u/Documents/report.pdf. An absolute suggestedName would replace the start folder.
    auto* dialog = new QFileDialog(parent_, title, QDir(startFolder()).filePath(suggestedName), filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    const QPointer<QFileDialog> alive(dialog);
    const std::optional<int> answer = co_await openAndWait(dialog);
    if (!alive || answer != QDialog::Accepted || alive->selectedFiles().isEmpty()) co_return std::nullopt;
    const QString path = alive->selectedFiles().first();
    rememberFolderOf(path);
    co_return path;
  }

  // Until this is called, the folder is remembered only as long as this object lives.
  void keepLastFolderIn(std::shared_ptr<PreferenceStore> preferences) override {
    preferences_ = std::move(preferences);
  }

 private:
  static constexpr const char* kLastFolderKey = "last_file_dialog_folder";

  // The last folder used while it still exists, else the user's documents folder, else home:
  // never the program's working directory.
  QString startFolder() const {
    QString last = lastFolder_;
    // The stored folder is consulted only until a choice is made in this run; from then on
    // lastFolder_ wins.
    if (last.isEmpty() && preferences_)
      last = preferences_->getString(QString::fromLatin1(kLastFolderKey)).value_or(QString());
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
  }

  void rememberFolderOf(const QString& path) {
    // Drops the file name: /home/u/in/a.csv is remembered as /home/u/in.
    lastFolder_ = QFileInfo(path).absolutePath();
    if (preferences_) preferences_->setString(QString::fromLatin1(kLastFolderKey), lastFolder_);
  }

  QPointer<QWidget> parent_;
  std::shared_ptr<PreferenceStore> preferences_;
  QString lastFolder_;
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
    // raise() does not restore a minimized window, so that has to come first.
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
  // QNetworkInformation::instance() stays null until a backend is loaded, so isOnline() depends on
  // this call.
  QtConnectivityService() { QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability); }
  bool isOnline() const override {
    const auto* info = QNetworkInformation::instance();
    // Without a backend nothing can be told: assume online and let requests fail on their own.
    if (!info) return true;
    // Only a definite Disconnected counts as offline; Unknown, Local and Site all answer true.
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
  }
};

class QtShareService : public ShareService {
 public:
  // Sharing text means replacing the clipboard's content.
  void shareText(const QString& text) override { QApplication::clipboard()->setText(text); }
  void shareFile(const QString& path) override {
    // Opens the folder that holds the file, not the file: /tmp/a.pdf opens /tmp.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
  }
};

}  // namespace

// The interface is spelled out in each call because the registry keys on that type. Left to
// deduction, the key would be the Qt class and a lookup by interface would find nothing. A second
// call replaces the earlier objects.
void registerQtPlatformServices(PlatformServices& services, QWidget* mainWindow) {
  services.registerService<FileDialogService>(std::make_shared<QtFileDialogService>(mainWindow));
  services.registerService<UrlLauncher>(std::make_shared<QtUrlLauncher>());
  services.registerService<WindowActivator>(std::make_shared<QtWindowActivator>(mainWindow));
  services.registerService<ConnectivityService>(std::make_shared<QtConnectivityService>());
  services.registerService<DeepLinkService>(std::make_shared<DeepLinkService>());
  services.registerService<ShareService>(std::make_shared<QtShareService>());
}

}  // namespace brumelo
