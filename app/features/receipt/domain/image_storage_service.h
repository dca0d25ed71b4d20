#pragma once
// Copies a receipt image that the user picked or dropped into the program's own folder "receipts"
// of the application-support folder, so the batch queue refers to a file the program may delete.
// The copy is named "receipt_<epoch ms>_<microsecond 0–999><extension>"; it is created only where
// no file stands (the next microsecond's name on a clash), so copies never overwrite each other.
#include <QString>
#include <chrono>
#include <functional>

#include "core/providers/provider.h"
#include "core/result.h"

namespace brumelo {

class ImageStorageService {
 public:
  static constexpr qint64 kMaxBytes = 10 * 1024 * 1024;
  using MicrosecondClock = std::function<std::chrono::system_clock::time_point()>;

  // `folder`: where copies go (the receipts folder when empty); `now`: the system clock unless given.
  explicit ImageStorageService(QString folder = {}, MicrosecondClock now = {});

  // The full path of the copy (readable by its owner only), or the failure: "원본 이미지 파일을
  // 찾을 수 없습니다" (no such file), "이미지 크기가 10MB를 초과합니다" (over 10 MiB), "이미지
  // 파일이 아닙니다" (a link, an empty file, or content that is no JPEG, PNG, GIF, BMP or WebP
  // image whatever the name), "이미지 복사에 실패했습니다".
  Result<QString> copyImage(const QString& sourcePath);

  // "receipt_<ms>_<µs>" and the source file name's extension (its last dot's, letter case kept).
  static QString fileNameFor(qint64 epochMicroseconds, const QString& sourcePath);

 private:
  QString folder_;
  MicrosecondClock now_;
};

// Deletes a receipt image copy: the file at `path` when it exists and its resolved path (links
// followed) runs through a folder named "receipts"; an image anywhere else is left alone. Throws
// when such a file cannot be deleted.
void deleteReceiptCopy(const QString& path);

// Removes the copies ("receipt_*", no links) left in `folder` (the receipts folder when empty) by
// earlier runs; answers how many. Run when the queue starts empty, so none of them is in use.
int removeReceiptCopies(const QString& folder = {});

extern const Provider<std::shared_ptr<ImageStorageService>> imageStorageServiceProvider;

}  // namespace brumelo
