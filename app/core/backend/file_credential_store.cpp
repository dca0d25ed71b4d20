#include "core/backend/file_credential_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include "core/app_support.h"
#include "core/error.h"
#include "core/private_files.h"

namespace brumelo {
namespace {
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

QString FileCredentialStore::filePath(const QString& key) const {
  // Keys are names of our own; anything but a plain name could leave the folder.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
  if (!plain.match(key).hasMatch() || key.startsWith(QLatin1Char('.'))) {
    throw AppException(QStringLiteral("Invalid credential key: ") + key);
  }
  const QString directory = directory_.isEmpty() ? applicationSupportDirectory() : directory_;
  return QDir(directory).filePath(key + QStringLiteral(".secret"));
}

QCoro::Task<std::optional<QByteArray>> FileCredentialStore::read(QString key) {
  QFile file(filePath(key));
  if (!file.exists()) co_return std::nullopt;
  // A file kept by an older version may still be open to others.
  if (!makeFilePrivate(file.fileName())) {
    throw AppException(QStringLiteral("Cannot make %1 private").arg(file.fileName()));
  }
  if (!file.open(QIODevice::ReadOnly)) {
    throw AppException(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
  }
  co_return file.readAll();
}

QCoro::Task<> FileCredentialStore::write(QString key, QByteArray secret) {
  const QString path = filePath(key);
  QSaveFile file(path);
  // The temporary file gets the owner-only permissions before the secret is written into it.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) || file.write(secret) != secret.size() ||
      !file.commit()) {
    throw AppException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
  }
  if (!QFile::setPermissions(path, kOwnerOnly)) {
    QFile::remove(path);
    throw AppException(QStringLiteral("Cannot make %1 private").arg(path));
  }
  co_return;
}

QCoro::Task<> FileCredentialStore::remove(QString key) {
  const QString path = filePath(key);
  if (QFile::exists(path) && !QFile::remove(path)) {
    throw AppException(QStringLiteral("Cannot remove ") + path);
  }
  co_return;
}

}  // namespace brumelo
