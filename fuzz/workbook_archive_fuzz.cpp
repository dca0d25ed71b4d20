// Whole files: any bytes, as the import would be handed them.
#include <cstddef>
#include <cstdint>

#include "fuzz_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brumelo::fuzz::readAsImportDoes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}
