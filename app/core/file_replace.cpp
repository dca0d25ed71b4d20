/*
 * Writes to QSaveFile's temporary file, which takes the target's place at commit(); a short write
 * returns before that.
 */
#include "core/file_replace.h"

#include <QSaveFile>

namespace brumelo {

std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    return file.errorString();
  }
  return std::nullopt;
}

}  // namespace brumelo
