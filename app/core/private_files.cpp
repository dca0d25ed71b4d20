#include "core/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace brumelo {
namespace {

constexpr mode_t kFolderMode = S_IRWXU;
constexpr mode_t kFileMode = S_IRUSR | S_IWUSR;

}  // namespace

bool ensurePrivateFolder(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (::stat(native.constData(), &info) != 0) {
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent)) return false;
    // Created owner-only, so there is no moment at which it is open to others.
    if (::mkdir(native.constData(), kFolderMode) != 0 && errno != EEXIST) return false;
    if (::stat(native.constData(), &info) != 0) return false;
  }
  if (!S_ISDIR(info.st_mode)) return false;
  // Others lose every access; the owner keeps what it had, so a folder its owner made read-only
  // stays read-only.
  const mode_t mode = info.st_mode & kFolderMode;
  if ((info.st_mode & 07777) == mode) return true;
  return ::chmod(native.constData(), mode) == 0;
}

bool makeFilePrivate(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (::stat(native.constData(), &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode)) return true;
  // Others lose every access; the owner keeps what it had (a read-only ledger stays read-only).
  const mode_t mode = info.st_mode & kFileMode;
  if ((info.st_mode & 07777) == mode) return true;
  return ::chmod(native.constData(), mode) == 0;
}

bool createPrivateFile(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
  if (fd < 0) return errno == EEXIST;
  ::close(fd);
  return true;
}

bool canWriteIn(const QString& folder) {
  return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0;
}

}  // namespace brumelo
