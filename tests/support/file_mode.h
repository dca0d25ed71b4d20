#pragma once
// The permission bits of a file or folder (-1 when it does not exist), and a way to loosen them
// as an older version of the program left them.
#include <sys/stat.h>

#include <QFile>
#include <QString>

namespace brumelo::test {

inline int fileMode(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

inline bool setFileMode(const QString& path, int mode) {
  return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}

}  // namespace brumelo::test
