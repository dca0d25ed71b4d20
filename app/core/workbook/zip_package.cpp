/*
 * Opens a zip archive held in a byte array by giving minizip a set of callbacks that read from
 * memory. The constructor checks the size, walks the directory once and keeps each entry's
 * position under its lower-cased name; later lookups jump straight to that position. Both read and
 * stream go through openEntry, inflate in pieces of at most 64 KiB and report each piece to
 * countInflated, which keeps one running total for the whole package. The archive has a single
 * current entry, so whoever opens one must close it before the next is opened.
 */
#include "core/workbook/zip_package.h"

#include <unzip.h>

#include <cstring>
#include <utility>

#include "core/workbook/workbook_error.h"

namespace brumelo::workbook {

// Points at the package's own bytes_, so it is valid only as long as the package lives. The
// position is shared by all reads of the archive.
struct ZipPackage::Source {
  const QByteArray* bytes;
  quint64 position = 0;
};

namespace {

using Source = ZipPackage::Source;

// The file name is ignored because the data comes in through opaque. Modes other than plain
// reading are refused, and reopening starts again at the first byte.
voidpf ZCALLBACK zipSourceOpen(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  auto* source = static_cast<Source*>(opaque);
  source->position = 0;
  return source;
}

uLong ZCALLBACK zipSourceRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* source = static_cast<Source*>(stream);
  const auto length = static_cast<quint64>(source->bytes->size());
  if (source->position >= length) return 0;
  // A read near the end is shortened: with 10 bytes in all, position 8 and size 4, it copies 2 and
  // returns 2.
  const quint64 count = std::min<quint64>(size, length - source->position);
  std::memcpy(buffer, source->bytes->constData() + source->position, count);
  source->position += count;
  return static_cast<uLong>(count);
}

uLong ZCALLBACK zipSourceWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK zipSourceTell(voidpf, voidpf stream) { return static_cast<Source*>(stream)->position; }

long ZCALLBACK zipSourceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* source = static_cast<Source*>(stream);
  const auto length = static_cast<quint64>(source->bytes->size());
  quint64 base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = source->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = length;
      break;
    default:
      return -1;
  }
  // The first test keeps the sum in the second from wrapping round: base and offset are both at
  // most length by then. Landing exactly on length is allowed, and the next read then gives 0.
  if (offset > length || base + offset > length) return -1;
  source->position = base + offset;
  return 0;
}

int ZCALLBACK zipSourceClose(voidpf, voidpf) { return 0; }
int ZCALLBACK zipSourceError(voidpf, voidpf) { return 0; }

[[noreturn]] void failPackage(WorkbookError::Kind kind, const QString& message) { throw WorkbookError(kind, message); }

constexpr uLong kMaxEntryNameBytes = 1024;

}  // namespace

ZipPackage::ZipPackage(QByteArray bytes, const ReadLimits& limits) : bytes_(std::move(bytes)), limits_(limits) {
  if (bytes_.size() > limits_.maxFileBytes)
    failPackage(WorkbookError::Kind::fileTooLarge, QStringLiteral("The workbook file is too large"));
  // The address is that of the member, not of the parameter, whose content has been moved away. It
  // stays fixed because the package cannot be copied.
  source_ = std::make_unique<Source>(Source{&bytes_});
  zlib_filefunc64_def functions{};
  functions.zopen64_file = zipSourceOpen;
  functions.zread_file = zipSourceRead;
  functions.zwrite_file = zipSourceWrite;
  functions.ztell64_file = zipSourceTell;
  functions.zseek64_file = zipSourceSeek;
  functions.zclose_file = zipSourceClose;
  functions.zerror_file = zipSourceError;
  functions.opaque = source_.get();
  unzFile archive = unzOpen2_64("workbook", &functions);
  if (!archive) failPackage(WorkbookError::Kind::notWorkbook, QStringLiteral("The file is not an xlsx workbook"));
  // From here on the handle has an owner, so a throw further down in this constructor still closes
  // the archive. archive_ is declared after source_ and is therefore destroyed first, while the
  // close callback's stream still exists.
  archive_.reset(archive);
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(archive, &global) != UNZ_OK ||
      global.number_entry > static_cast<quint64>(limits_.maxEntries)) {
    failPackage(WorkbookError::Kind::tooManyParts, QStringLiteral("The workbook has too many parts"));
  }
  int entries = 0;
  for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
    // Counted again during the walk, so the limit does not rest on the number the archive declares
    // about itself.
    if (++entries > limits_.maxEntries)
      failPackage(WorkbookError::Kind::tooManyParts, QStringLiteral("The workbook has too many parts"));
    // One byte more than the longest accepted name, which leaves room for the terminator. Longer
    // names are refused below instead of being stored cut off.
    char name[kMaxEntryNameBytes + 1] = {};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename > kMaxEntryNameBytes) {
      failPackage(WorkbookError::Kind::brokenPart, QStringLiteral("The workbook has a broken part"));
    }
    unz64_file_pos position{};
    unzGetFilePos64(archive, &position);
    const QString key = QString::fromUtf8(name, static_cast<qsizetype>(info.size_filename)).toLower();
    // Two parts of one name would let a reader and a checker see different files.
    if (entries_.contains(key))
      failPackage(WorkbookError::Kind::brokenPart, QStringLiteral("The workbook has a part twice"));
    // The directory position and file number are all that openEntry needs to come back here
    // without another walk.
    entries_.insert(key, Entry{position.pos_in_zip_directory, position.num_of_file});
  }
}

void ZipPackage::ArchiveCloser::operator()(void* archive) const { unzClose(archive); }

ZipPackage::~ZipPackage() = default;

bool ZipPackage::contains(const QString& name) const { return entries_.contains(name.toLower()); }

// On success the part is left open as the archive's current file, and the caller has to close it.
// On a throw nothing is open.
void ZipPackage::openEntry(const QString& name) {
  const auto found = entries_.constFind(name.toLower());
  if (found == entries_.constEnd())
    failPackage(WorkbookError::Kind::missingPart, QStringLiteral("The workbook lacks the part %1").arg(name));
  unz64_file_pos position{found->directoryPosition, found->fileNumber};
  unz_file_info64 info{};
  if (unzGoToFilePos64(archive_.get(), &position) != UNZ_OK ||
      unzGetCurrentFileInfo64(archive_.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    failPackage(WorkbookError::Kind::brokenPart, QStringLiteral("The workbook has a broken part"));
  }
  // Bit 0 of the zip flags marks an encrypted entry. Testing it before the open gives this case
  // its own error kind instead of a broken part.
  if (info.flag & 1U) failPackage(WorkbookError::Kind::encrypted, QStringLiteral("The workbook is encrypted"));
  if (unzOpenCurrentFile(archive_.get()) != UNZ_OK)
    failPackage(WorkbookError::Kind::brokenPart, QStringLiteral("The workbook has a broken part"));
}

// partBytes is what the part gave before this piece. With a part limit of 100, 60 bytes so far and
// 50 added make 110 and fail. The total is never reset, so reading a part twice counts it twice.
// The error is returned, not thrown, so that callers can close the entry first.
std::optional<WorkbookError> ZipPackage::countInflated(qint64 partBytes, qint64 added) {
  inflatedTotal_ += added;
  if (partBytes + added > limits_.maxEntryBytes || inflatedTotal_ > limits_.maxTotalBytes) {
    return WorkbookError(WorkbookError::Kind::tooLargeUnpacked,
                         QStringLiteral("The workbook is too large when unpacked"));
  }
  return std::nullopt;
}

QByteArray ZipPackage::read(const QString& name) {
  openEntry(name);
  QByteArray out;
  char buffer[1 << 16];
  for (;;) {
    const int count = unzReadCurrentFile(archive_.get(), buffer, sizeof buffer);
    if (count < 0) {
      unzCloseCurrentFile(archive_.get());
      failPackage(WorkbookError::Kind::brokenPart, QStringLiteral("The workbook has a broken part"));
    }
    if (count == 0) break;
    // Checked before the append, so the result never grows beyond the part limit.
    if (std::optional<WorkbookError> failure = countInflated(out.size(), count)) {
      unzCloseCurrentFile(archive_.get());
      throw *failure;
    }
    out.append(buffer, count);
  }
  // minizip compares the checksum when a fully read entry is closed, so damaged content may show
  // up only here.
  if (unzCloseCurrentFile(archive_.get()) != UNZ_OK)
    failPackage(WorkbookError::Kind::brokenPart, QStringLiteral("The workbook has a broken part"));
  return out;
}

std::unique_ptr<ZipPackage::PartStream> ZipPackage::stream(const QString& name) {
  openEntry(name);
  return std::make_unique<PartStream>(*this);
}

ZipPackage::PartStream::PartStream(ZipPackage& package) : package_(package) { open(QIODevice::ReadOnly); }

ZipPackage::PartStream::~PartStream() {
  // A stream dropped halfway still holds the archive's current file, which would block the next
  // part. After the end or a failure, readData has already closed it.
  if (!finished_) unzCloseCurrentFile(package_.archive_.get());
}

qint64 ZipPackage::PartStream::readData(char* data, qint64 maxSize) {
  // Once finished, the entry is closed and must not be read again: a failed stream keeps answering
  // -1 and one that read through keeps answering 0.
  if (finished_ || maxSize <= 0) return finished_ && failure_ ? -1 : 0;
  const auto wanted = static_cast<unsigned>(std::min<qint64>(maxSize, 1 << 16));
  const int count = unzReadCurrentFile(package_.archive_.get(), data, wanted);
  // Ends the stream exactly once. A failure passed in takes precedence over the result of closing;
  // without one, a failed close, such as a checksum mismatch, becomes the failure.
  const auto finish = [&](std::optional<WorkbookError> failure) {
    finished_ = true;
    const bool closed = unzCloseCurrentFile(package_.archive_.get()) == UNZ_OK;
    failure_ = failure  ? failure
               : closed ? std::nullopt
                        : std::optional<WorkbookError>(WorkbookError(WorkbookError::Kind::brokenPart,
                                                                     QStringLiteral("The workbook has a broken part")));
  };
  if (count < 0) {
    finish(WorkbookError(WorkbookError::Kind::brokenPart, QStringLiteral("The workbook has a broken part")));
    return -1;
  }
  if (count == 0) {
    finish(std::nullopt);
    return failure_ ? -1 : 0;
  }
  if (std::optional<WorkbookError> failure = package_.countInflated(partBytes_, count)) {
    // The piece is already in the caller's buffer, but -1 is returned in place of its size, so it
    // does not count as data.
    finish(std::move(failure));
    return -1;
  }
  partBytes_ += count;
  return count;
}

}  // namespace brumelo::workbook
