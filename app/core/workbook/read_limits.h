#pragma once
// How much a workbook may take before reading it stops. A file is untrusted: a small archive can
// inflate to gigabytes or hold a million entries, so sizes are counted as the bytes come out.
#include <QtGlobal>

namespace brumelo::workbook {

struct ReadLimits {
  qint64 maxFileBytes = 50LL << 20;
  int maxEntries = 4096;
  qint64 maxEntryBytes = 100LL << 20;  // inflated, per part
  qint64 maxTotalBytes = 200LL << 20;  // inflated, all parts read together
};

}  // namespace brumelo::workbook
