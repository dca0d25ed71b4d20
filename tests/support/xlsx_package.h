#pragma once
// Workbook files built in a test from XML text, to show the reader exactly the bytes a case needs.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace brumelo::test {

using ZipEntries = std::vector<std::pair<QString, QByteArray>>;

// A zip archive of these entries, in order (deflated unless `stored`).
QByteArray zipArchive(const ZipEntries& entries, bool stored = false);

struct XlsxSheet {
  QString name;
  QString sheetData;  // the inside of <sheetData>
};

struct XlsxParts {
  std::vector<XlsxSheet> sheets;
  QString sharedStrings;  // the inside of <sst>; no part when empty
  QString styles;         // the inside of <styleSheet>; no part when empty
  bool date1904 = false;
};

// The entries of a minimal xlsx package (for a test that alters one of them).
ZipEntries xlsxEntries(const XlsxParts& parts);
QByteArray xlsxPackage(const XlsxParts& parts);

// Replaces the entry of that name (or appends it).
void putEntry(ZipEntries& entries, const QString& name, const QByteArray& bytes);

}  // namespace brumelo::test
