#include "core/app_support.h"

#include <QDir>
#include <QStandardPaths>

#include "core/error.h"

namespace brumelo {

QString applicationSupportDirectory() {
  const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (path.isEmpty() || !QDir().mkpath(path)) {
    throw AppException(QStringLiteral("Cannot create the application-support folder: ") + path);
  }
  return path;
}

QString applicationSupportPath(const QString& fileName) {
  return QDir(applicationSupportDirectory()).filePath(fileName);
}

}  // namespace brumelo
