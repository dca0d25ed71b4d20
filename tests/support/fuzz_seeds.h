#pragma once
// The workbooks that tests build or read are the best starting inputs for the reader's fuzz
// targets: when BRUMELO_FUZZ_SEED_DIR names a folder (scripts/fuzz sets it), each one is saved
// there under the hash of its bytes. Otherwise nothing happens.
#include <QByteArray>

namespace brumelo::test {

void keepAsFuzzSeed(const QByteArray& workbookBytes);

}  // namespace brumelo::test
