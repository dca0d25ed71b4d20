#include "stored_zip.h"

#include <zlib.h>

#include <QtEndian>

namespace brumelo::fuzz {

namespace {

void putLe16(QByteArray& out, quint16 value) {
  const quint16 le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&le), 2);
}

void putLe32(QByteArray& out, quint32 value) {
  const quint32 le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&le), 4);
}

// The fields that a local header and a central directory record share, from "version needed"
// through the name length; the extra-field length follows.
void putCommonFields(QByteArray& out, quint32 crc, quint32 size, quint16 nameLength) {
  putLe16(out, 20);    // version needed
  putLe16(out, 0);     // flags
  putLe16(out, 0);     // method: stored
  putLe16(out, 0);     // time
  putLe16(out, 0x21);  // date: 1980-01-01
  putLe32(out, crc);
  putLe32(out, size);
  putLe32(out, size);
  putLe16(out, nameLength);
}

}  // namespace

QByteArray storedZip(const test::ZipEntries& entries) {
  QByteArray out;
  QByteArray directory;
  for (const auto& [name, bytes] : entries) {
    const QByteArray entryName = name.toUtf8();
    const auto crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
    const auto size = static_cast<quint32>(bytes.size());
    const auto nameLength = static_cast<quint16>(entryName.size());
    const auto offset = static_cast<quint32>(out.size());

    putLe32(out, 0x04034b50);
    putCommonFields(out, crc, size, nameLength);
    putLe16(out, 0);  // extra length
    out += entryName;
    out += bytes;

    putLe32(directory, 0x02014b50);
    putLe16(directory, 20);  // version made by
    putCommonFields(directory, crc, size, nameLength);
    putLe16(directory, 0);  // extra length
    putLe16(directory, 0);  // comment length
    putLe16(directory, 0);  // disk number
    putLe16(directory, 0);  // internal attributes
    putLe32(directory, 0);  // external attributes
    putLe32(directory, offset);
    directory += entryName;
  }
  const auto directoryOffset = static_cast<quint32>(out.size());
  out += directory;
  putLe32(out, 0x06054b50);
  putLe16(out, 0);
  putLe16(out, 0);
  putLe16(out, static_cast<quint16>(entries.size()));
  putLe16(out, static_cast<quint16>(entries.size()));
  putLe32(out, static_cast<quint32>(directory.size()));
  putLe32(out, directoryOffset);
  putLe16(out, 0);
  return out;
}

}  // namespace brumelo::fuzz
