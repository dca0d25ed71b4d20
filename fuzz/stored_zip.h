#pragma once
// A zip archive of stored (uncompressed) entries, built in memory. A fuzz input becomes a package
// thousands of times a second, so nothing goes through the disk or through deflate.
#include "support/xlsx_package.h"

namespace brumelo::fuzz {

QByteArray storedZip(const test::ZipEntries& entries);

}  // namespace brumelo::fuzz
