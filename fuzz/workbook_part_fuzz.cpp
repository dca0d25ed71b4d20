// One part at a time inside an otherwise valid package: the first byte picks the part, the rest
// is its new content. The zip layer stays out of the way, so the XML readers get the mutations.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "fuzz_read.h"
#include "stored_zip.h"

namespace {

const brumelo::test::ZipEntries& basePackage() {
  static const brumelo::test::ZipEntries entries = brumelo::test::xlsxEntries(brumelo::test::XlsxParts{
      .sheets =
          {{QStringLiteral("Sheet"),
            QStringLiteral(
                "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
                "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>45672.5</v></c><c t=\"b\"><v>1</v></c>"
                "<c r=\"D3\" t=\"d\"><v>2025-01-15T09:30:00Z</v></c><c r=\"E3\" t=\"e\"><v>#N/A</v></c></row>")},
           {QStringLiteral("Guide"), QStringLiteral("<row><c t=\"str\"><v>a_x000D_b</v></c></row>")}},
      .sharedStrings = QStringLiteral("<si><r><t>rich</t></r><rPh sb=\"0\" eb=\"1\"><t>ph</t></rPh></si>"),
      .styles = QStringLiteral("<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
                               "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs>"),
      .date1904 = false});
  return entries;
}

// What the first byte picks, in the order scripts/fuzz numbers the parts it takes from the seeds.
const char* const kPartNames[] = {
    "[Content_Types].xml",      "_rels/.rels",          "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
    "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  brumelo::test::ZipEntries entries = basePackage();
  const QString name = QString::fromLatin1(kPartNames[data[0] % std::size(kPartNames)]);
  brumelo::test::putEntry(entries, name,
                          QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
  brumelo::fuzz::readAsImportDoes(brumelo::fuzz::storedZip(entries));
  return 0;
}
