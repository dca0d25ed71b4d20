#pragma once
// Interfaces of the platform services the application uses. The host registers their Qt
// implementations (qt_platform_services.h) in PlatformServices; tests register fakes.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace brumelo {

class PreferenceStore;

// Open-file and save-file dialogs.
class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // The chosen files (empty when cancelled). `filter` as in QFileDialog ("Images (*.png *.jpg)").
  virtual QCoro::Task<QStringList> pickFiles(QString title, QString filter, bool multiple) = 0;
  // The chosen path to save to, or nothing when cancelled.
  virtual QCoro::Task<std::optional<QString>> pickSavePath(QString title, QString suggestedName, QString filter) = 0;
  // Where the last folder used is kept between runs (start-up hands the preference store over).
  virtual void keepLastFolderIn(std::shared_ptr<PreferenceStore> preferences) { Q_UNUSED(preferences); }
};

// Opens a URL in the user's browser (or the handler of its scheme).
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  virtual bool openUrl(const QUrl& url) = 0;
};

// Brings the main window to the front (after a browser sign-in, for example).
class WindowActivator {
 public:
  virtual ~WindowActivator() = default;
  virtual void bringToFront() = 0;
  // Asks the main window to close, as the platform's request to leave the application.
  virtual void closeWindow() = 0;
};

// Whether the machine has a network connection.
class ConnectivityService {
 public:
  virtual ~ConnectivityService() = default;
  virtual bool isOnline() const = 0;
};

// Links of the application's own scheme (brumelo://...) that reach the running program.
class DeepLinkService : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Called by the host or a platform handler when a link arrives.
  void deliver(const QUrl& url) {
    if (url.scheme().compare(QStringLiteral("brumelo"), Qt::CaseInsensitive) != 0) return;
    emit linkReceived(url);
  }

 signals:
  void linkReceived(const QUrl& url);
};

// Share: on the desktop, text goes to the clipboard and a file is shown in its folder.
class ShareService {
 public:
  virtual ~ShareService() = default;
  virtual void shareText(const QString& text) = 0;
  virtual void shareFile(const QString& path) = 0;
};

}  // namespace brumelo
