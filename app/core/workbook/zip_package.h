#pragma once
// The parts of a zip archive held in memory. Part names are the archive's entry names (no
// leading slash), looked up ignoring ASCII case as the package format asks. Nothing touches the
// disk: a name is only ever a key.
#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <memory>
#include <optional>

#include "core/workbook/read_limits.h"
#include "core/workbook/workbook_error.h"

namespace brumelo::workbook {

class ZipPackage {
 public:
  // Throws WorkbookError when the bytes are not a zip archive or break a limit.
  ZipPackage(QByteArray bytes, const ReadLimits& limits);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  bool contains(const QString& name) const;
  // The inflated bytes of a part. Throws WorkbookError when the part is missing, corrupt,
  // encrypted, or inflates beyond the limits.
  QByteArray read(const QString& name);
  // The same part inflated as it is read, so that a large part is never held whole. The stream
  // ends early when the part is broken or breaks a limit; failure() then says why. One stream at a
  // time: it must be gone before the next read or stream.
  class PartStream;
  std::unique_ptr<PartStream> stream(const QString& name);

  struct Source;  // the in-memory stream the archive reads from

 private:
  struct Entry {
    quint64 directoryPosition;
    quint64 fileNumber;
  };
  struct ArchiveCloser {
    void operator()(void* archive) const;
  };
  QByteArray bytes_;
  ReadLimits limits_;
  qint64 inflatedTotal_ = 0;
  std::unique_ptr<Source> source_;
  std::unique_ptr<void, ArchiveCloser> archive_;
  QHash<QString, Entry> entries_;

  void openEntry(const QString& name);
  // Adds inflated bytes to the counts; a WorkbookError when a limit breaks.
  std::optional<WorkbookError> countInflated(qint64 partBytes, qint64 added);
};

class ZipPackage::PartStream : public QIODevice {
 public:
  explicit PartStream(ZipPackage& package);
  ~PartStream() override;
  bool isSequential() const override { return true; }
  // Why the stream ended before the part did; nothing when it read through.
  const std::optional<WorkbookError>& failure() const { return failure_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  ZipPackage& package_;
  qint64 partBytes_ = 0;
  bool finished_ = false;
  std::optional<WorkbookError> failure_;
};

}  // namespace brumelo::workbook
