#include "features/receipt/domain/image_storage_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/app_support.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {
namespace {

constexpr int kMaxNameTries = 1000;

void copyInto(QFile& source, QFile& target) {
  QByteArray buffer;
  while (!source.atEnd()) {
    buffer = source.read(256 * 1024);
    if (buffer.isEmpty() && source.error() != QFileDevice::NoError) {
      throw AppException(QStringLiteral("Reading %1 failed: %2").arg(source.fileName(), source.errorString()));
    }
    if (target.write(buffer) != buffer.size()) {
      throw AppException(QStringLiteral("Writing %1 failed: %2").arg(target.fileName(), target.errorString()));
    }
  }
  if (!target.flush()) throw AppException(QStringLiteral("Writing %1 failed").arg(target.fileName()));
}

quint32 littleEndian(const QByteArray& bytes, int at, int size) {
  quint32 value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
  return value;
}

quint32 bigEndian(const QByteArray& bytes, int at) {
  quint32 value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
  return value;
}

// A bitmap's file header and the start of its info header: a known info-header size, a width and
// height that are not 0, one plane and a known depth. Two letters "BM" alone begin many a text.
bool isBitmapHeader(const QByteArray& head) {
  if (!head.startsWith("BM") || head.size() < 30) return false;
  const quint32 infoSize = littleEndian(head, 14, 4);
  const bool core = infoSize == 12;
  if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 &&
      infoSize != 124) {
    return false;
  }
  const quint32 width = core ? littleEndian(head, 18, 2) : littleEndian(head, 18, 4);
  const quint32 height = core ? littleEndian(head, 20, 2) : littleEndian(head, 22, 4);
  const quint32 planes = littleEndian(head, core ? 22 : 26, 2);
  const quint32 depth = littleEndian(head, core ? 24 : 28, 2);
  const bool knownDepth = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
  return width != 0 && height != 0 && planes == 1 && knownDepth;
}

// Whether the bytes begin with the whole header of a JPEG, PNG, GIF, BMP or WebP file: its
// signature and the fields that follow it, so a text that merely starts with the same letters is
// no image.
bool looksLikeImage(const QByteArray& head) {
  // Start of image, then the marker of the next segment.
  if (head.size() >= 4 && head.startsWith("\xFF\xD8\xFF") && static_cast<quint8>(head.at(3)) >= 0xC0 &&
      static_cast<quint8>(head.at(3)) != 0xFF) {
    return true;
  }
  // The signature, then the 13-byte IHDR chunk with a width and height that are not 0.
  if (head.size() >= 24 && head.startsWith("\x89PNG\r\n\x1A\n")) {
    return bigEndian(head, 8) == 13 && head.mid(12, 4) == "IHDR" && bigEndian(head, 16) != 0 && bigEndian(head, 20) != 0;
  }
  // The version, then the logical screen's width and height.
  if (head.size() >= 10 && (head.startsWith("GIF87a") || head.startsWith("GIF89a"))) {
    return littleEndian(head, 6, 2) != 0 && littleEndian(head, 8, 2) != 0;
  }
  if (isBitmapHeader(head)) return true;
  // The container, then the first chunk: lossy, lossless or extended.
  if (head.size() >= 16 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") {
    const QByteArray chunk = head.mid(12, 4);
    return chunk == "VP8 " || chunk == "VP8L" || chunk == "VP8X";
  }
  return false;
}

constexpr qint64 kHeadBytes = 32;

}  // namespace

const Provider<std::shared_ptr<ImageStorageService>> imageStorageServiceProvider{
    "imageStorageServiceProvider", [](Ref&) { return std::make_shared<ImageStorageService>(); }};

ImageStorageService::ImageStorageService(QString folder, MicrosecondClock now)
    : folder_(std::move(folder)), now_(std::move(now)) {
  if (!now_) now_ = [] { return std::chrono::system_clock::now(); };
}

QString ImageStorageService::fileNameFor(qint64 epochMicroseconds, const QString& sourcePath) {
  const QString name = QFileInfo(sourcePath).fileName();  // a dot in a folder name is no extension
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString extension = dot >= 0 ? name.mid(dot) : QString();
  return QStringLiteral("receipt_%1_%2%3").arg(epochMicroseconds / 1000).arg(epochMicroseconds % 1000).arg(extension);
}

Result<QString> ImageStorageService::copyImage(const QString& sourcePath) {
  const QFileInfo info(sourcePath);
  // A link would hand its target, whatever file that is, to the analysis.
  if (info.isSymLink() || info.isShortcut()) {
    logWarning(lcFiles(), QStringLiteral("[ImageStorage] A link is no image: %1").arg(sourcePath));
    return Result<QString>::failure(QStringLiteral("이미지 파일이 아닙니다"));
  }
  if (!info.isFile()) {
    logWarning(lcFiles(), QStringLiteral("[ImageStorage] No such image file: %1").arg(sourcePath));
    return Result<QString>::failure(QStringLiteral("원본 이미지 파일을 찾을 수 없습니다"));
  }
  if (info.size() > kMaxBytes) {
    logWarning(lcFiles(), QStringLiteral("[ImageStorage] Image over 10 MiB: %1").arg(sourcePath));
    return Result<QString>::failure(QStringLiteral("이미지 크기가 10MB를 초과합니다"));
  }
  QString target;
  try {
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
      throw AppException(QStringLiteral("Cannot open %1: %2").arg(sourcePath, source.errorString()));
    }
    // An empty file, or one that is no image whatever its name says, is never sent or counted.
    if (!looksLikeImage(source.peek(kHeadBytes))) {
      logWarning(lcFiles(), QStringLiteral("[ImageStorage] Not an image: %1").arg(sourcePath));
      return Result<QString>::failure(QStringLiteral("이미지 파일이 아닙니다"));
    }
    const QString folder = folder_.isEmpty() ? applicationSupportPath(QStringLiteral("receipts")) : folder_;
    if (!QDir().mkpath(folder)) throw AppException(QStringLiteral("Cannot create %1").arg(folder));
    qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(now_().time_since_epoch()).count();
    QFile copy;
    for (int attempt = 0;; ++attempt, ++micros) {
      copy.setFileName(QDir(folder).filePath(fileNameFor(micros, sourcePath)));
      // Open to its owner only, as every file the program writes.
      if (copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        break;
      }
      if (!copy.exists() || attempt >= kMaxNameTries) {
        throw AppException(QStringLiteral("Cannot create %1: %2").arg(copy.fileName(), copy.errorString()));
      }
    }
    target = copy.fileName();
    try {
      copyInto(source, copy);
    } catch (...) {
      copy.close();
      QFile::remove(target);  // no half copy stays behind
      throw;
    }
    copy.close();
  } catch (...) {
    logWarning(lcFiles(), QStringLiteral("[ImageStorage] Copy failed: %1").arg(errorText(std::current_exception())));
    return Result<QString>::failure(QStringLiteral("이미지 복사에 실패했습니다"), std::current_exception());
  }
  return Result<QString>::success(target);
}

void deleteReceiptCopy(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return;
  const QString resolved = info.canonicalFilePath();
  QStringList folders = QDir::fromNativeSeparators(resolved).split(QLatin1Char('/'));
  folders.removeLast();  // the file's own name
  if (!folders.contains(QStringLiteral("receipts"))) return;
  QFile file(resolved);
  if (!file.remove()) throw AppException(QStringLiteral("Deleting %1 failed: %2").arg(resolved, file.errorString()));
}

}  // namespace brumelo

namespace brumelo {

int removeReceiptCopies(const QString& folder) {
  const QString where = folder.isEmpty() ? applicationSupportPath(QStringLiteral("receipts")) : folder;
  int removed = 0;
  // Only the copies' own names, and no link: nothing outside the folder is touched.
  const QFileInfoList copies =
      QDir(where).entryInfoList({QStringLiteral("receipt_*")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& copy : copies) {
    if (copy.isSymLink()) continue;
    if (QFile::remove(copy.absoluteFilePath())) {
      ++removed;
    } else {
      logWarning(lcFiles(), QStringLiteral("[ImageStorage] Could not remove %1").arg(copy.absoluteFilePath()));
    }
  }
  return removed;
}

}  // namespace brumelo
