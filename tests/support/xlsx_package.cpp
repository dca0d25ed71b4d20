/*
 * Builds zip archives and small workbook packages from XML fragments held in strings. The package
 * path first lays out a list of named entries and then hands that list to the archive writer, so a
 * test can stop between the two steps, alter an entry and zip the result itself. The writer goes
 * through a file in a temporary folder, reads the finished bytes back and passes them to
 * keepAsFuzzSeed before returning them.
 */
#include "support/xlsx_package.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/fuzz_seeds.h"

namespace brumelo::test {

// When the archive cannot be created the result is empty and no seed is kept. The temporary folder
// goes with the function, so only the returned bytes outlive the call.
QByteArray zipArchive(const ZipEntries& entries, bool stored) {
  QTemporaryDir folder;
  const QByteArray path = QFile::encodeName(QDir(folder.path()).filePath(QStringLiteral("a.zip")));
  zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
  if (!zip) return {};
  for (const auto& [name, bytes] : entries) {
    const QByteArray entryName = name.toUtf8();
    // Zeroed, so the entry carries no time from the clock and the same entries give the same bytes
    // on every run.
    zip_fileinfo info{};
    // Method 0 stores the bytes as they are. The final 1 asks for the zip64 form of the entry,
    // whatever its size.
    zipOpenNewFileInZip64(zip, entryName.constData(), &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                          stored ? 0 : Z_DEFAULT_COMPRESSION, 1);
    zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(zip);
  }
  // Closing writes the central directory, without which the file is no readable archive, so it
  // must come before the read below.
  zipClose(zip, nullptr);
  QFile file(QFile::decodeName(path));
  file.open(QIODevice::ReadOnly);
  QByteArray bytes = file.readAll();
  keepAsFuzzSeed(bytes);
  return bytes;
}

namespace {
const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
}  // namespace

// Names and fragments go into the XML unescaped: a sheet called A&B must be passed as A&amp;B.
ZipEntries xlsxEntries(const XlsxParts& parts) {
  ZipEntries entries;
  QString types = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"></Types>");
  entries.emplace_back(QStringLiteral("[Content_Types].xml"), types.toUtf8());
  entries.emplace_back(
      QStringLiteral("_rels/.rels"),
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"%1/officeDocument\" Target=\"xl/workbook.xml\"/>"
                     "</Relationships>")
          .arg(QLatin1String(kRel))
          .toUtf8());
  QString sheets;
  QString links;
  for (size_t i = 0; i < parts.sheets.size(); ++i) {
    const QString n = QString::number(i + 1);
    // Both values go in through one arg call, so a "%2" inside a sheet name stays as text. The
    // second sheet gets sheetId 2 and rId2, which its link and its file sheet2.xml must match.
    sheets += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(parts.sheets[i].name, n);
    links += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                 .arg(n, QLatin1String(kRel));
    entries.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n),
                         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"%1\" "
                                        "xmlns:r=\"%2\"><sheetData>%3</sheetData></worksheet>")
                             .arg(QLatin1String(kMain), QLatin1String(kRel), parts.sheets[i].sheetData)
                             .toUtf8());
  }
  if (!parts.sharedStrings.isEmpty()) {
    // The letter in rIdS keeps it apart from the numbered ids of the sheets, however many there
    // are.
    links += QStringLiteral("<Relationship Id=\"rIdS\" Type=\"%1/sharedStrings\" Target=\"sharedStrings.xml\"/>")
                 .arg(QLatin1String(kRel));
    entries.emplace_back(QStringLiteral("xl/sharedStrings.xml"),
                         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"%1\">%2</sst>")
                             .arg(QLatin1String(kMain), parts.sharedStrings)
                             .toUtf8());
  }
  if (!parts.styles.isEmpty()) {
    links +=
        QStringLiteral("<Relationship Id=\"rIdY\" Type=\"%1/styles\" Target=\"styles.xml\"/>").arg(QLatin1String(kRel));
    entries.emplace_back(
        QStringLiteral("xl/styles.xml"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"%1\">%2</styleSheet>")
            .arg(QLatin1String(kMain), parts.styles)
            .toUtf8());
  }
  // Comes after the loop because it needs the gathered sheet list. Without date1904 the element is
  // a bare <workbookPr/>.
  entries.emplace_back(QStringLiteral("xl/workbook.xml"),
                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"%1\" xmlns:r=\"%2\">"
                                      "<workbookPr%3/><sheets>%4</sheets></workbook>")
                           .arg(QLatin1String(kMain), QLatin1String(kRel),
                                parts.date1904 ? QStringLiteral(" date1904=\"1\"") : QString(), sheets)
                           .toUtf8());
  // Written last, once the sheets and both optional parts have added their links.
  entries.emplace_back(QStringLiteral("xl/_rels/workbook.xml.rels"),
                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">%1"
                                      "</Relationships>")
                           .arg(links)
                           .toUtf8());
  return entries;
}

QByteArray xlsxPackage(const XlsxParts& parts) { return zipArchive(xlsxEntries(parts)); }

// A replaced entry keeps its place in the archive, while a new one goes to the end. Names must
// match exactly, case included, and only the first match changes.
void putEntry(ZipEntries& entries, const QString& name, const QByteArray& bytes) {
  for (auto& entry : entries) {
    if (entry.first == name) {
      entry.second = bytes;
      return;
    }
  }
  entries.emplace_back(name, bytes);
}

}  // namespace brumelo::test
