/*
 * Names each saved workbook by the SHA-1 of its bytes, so the same bytes met twice share one file;
 * a folder that does not exist is not created, and nothing is saved.
 */
#include "support/fuzz_seeds.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace brumelo::test {

void keepAsFuzzSeed(const QByteArray& workbookBytes) {
  const QString folder = qEnvironmentVariable("BRUMELO_FUZZ_SEED_DIR");
  if (folder.isEmpty() || workbookBytes.isEmpty()) return;
  const QString name = QString::fromLatin1(QCryptographicHash::hash(workbookBytes, QCryptographicHash::Sha1).toHex());
  QFile file(QDir(folder).filePath(name + QStringLiteral(".xlsx")));
  if (file.open(QIODevice::WriteOnly)) file.write(workbookBytes);
}

}  // namespace brumelo::test
