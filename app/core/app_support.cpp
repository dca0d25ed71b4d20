/*
 * Looks up Qt's writable application-data location and runs the privacy step on it at every call,
 * for the folder and for file paths alike, caching nothing.
 */
#include "core/app_support.h"

#include <QDir>
#include <QStandardPaths>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/private_files.h"

namespace brumelo {

QString applicationSupportDirectory() {
  const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (path.isEmpty()) throw AppException(QStringLiteral("Cannot create the application-support folder: ") + path);
  if (!ensurePrivateFolder(path)) {
    // A failed privacy step is fatal only when the folder is missing; an existing one is used as
    // it is.
    if (!QDir(path).exists()) {
      throw AppException(QStringLiteral("Cannot create the application-support folder: ") + path);
    }
    logLine(lcFiles(), QStringLiteral("[Files] Cannot make %1 private").arg(path));
  }
  return path;
}

QString applicationSupportPath(const QString& fileName) {
  return QDir(applicationSupportDirectory()).filePath(fileName);
}

}  // namespace brumelo
