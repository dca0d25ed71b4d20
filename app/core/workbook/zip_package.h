#pragma once
// The parts of a zip archive held in memory. Part names are the archive's entry names (no
// leading slash), looked up ignoring ASCII case as the package format asks. Nothing touches the
// disk: a name is only ever a key.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

#include "core/workbook/read_limits.h"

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
};

}  // namespace brumelo::workbook
