/*
 * Reads an xlsx package in two stages. The constructor follows the relationships from the package
 * to the workbook part and loads what cells depend on: sheet names, shared strings, date styles
 * and the date system. forEachRow then streams one sheet part and hands over its rows one at a
 * time, and readWorkbook collects those rows into a Workbook. The parts are parsed through
 * PartReader, which turns XML errors and failed inflation into exceptions.
 */
#include "core/workbook/workbook_reader.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <vector>

#include "core/workbook/number_format.h"
#include "core/workbook/package_path.h"
#include "core/workbook/workbook_error.h"
#include "core/workbook/zip_package.h"

namespace brumelo::workbook {

namespace {

// Excel's grid: rows 1 to 1048576, columns A to XFD. Indexes in this code count from 0, so the
// largest are 1048575 and 16383.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Never returns, so callers need no return or break after it.
[[noreturn]] void failFormat(const QString& what, WorkbookError::Kind kind = WorkbookError::Kind::malformed) {
  throw WorkbookError(kind, QStringLiteral("The workbook is malformed: %1").arg(what));
}

// A stream over one part that refuses what a workbook never needs: a DTD (and with it every
// entity declaration) and any reference to an entity the XML standard does not define.
class PartReader {
 public:
  PartReader(const QByteArray& bytes, QString partName) : xml_(bytes), part_(std::move(partName)) {}
  // Reads the part as the package inflates it.
  PartReader(std::unique_ptr<ZipPackage::PartStream> stream, QString partName)
      : stream_(std::move(stream)), xml_(stream_.get()), part_(std::move(partName)) {}

  // The next start or end element; false at the end of the document.
  bool next() {
    // Text, comments and other tokens are passed over here; element text is only seen by callers
    // that ask for it through text().
    while (!xml_.atEnd()) {
      switch (xml_.readNext()) {
        case QXmlStreamReader::DTD:
          failFormat(QStringLiteral("%1 declares a DTD").arg(part_), WorkbookError::Kind::declaresDtd);
        case QXmlStreamReader::EntityReference:
          failFormat(QStringLiteral("%1 uses an entity").arg(part_), WorkbookError::Kind::declaresDtd);
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
          return true;
        default:
          break;
      }
    }
    // atEnd() is also true after an error, so this check is what tells a finished document from a
    // broken one.
    check();
    return false;
  }
  bool isStart() const { return xml_.isStartElement(); }
  // The attributes of the current element. Held const: a loop over the reader's own non-const copy
  // would detach and copy the list for every lookup.
  const QXmlStreamAttributes attributes() const { return xml_.attributes(); }
  bool isEnd() const { return xml_.isEndElement(); }
  // Compares the local name only, so a prefixed <x:row> counts as <row>.
  bool is(QLatin1String localName) const { return xml_.name() == localName; }
  // A missing attribute and an empty one both come back empty; hasAttribute tells them apart where
  // the difference matters.
  QString attribute(QLatin1String localName) const {
    for (const QXmlStreamAttribute& a : attributes()) {
      if (a.name() == localName) return a.value().toString();
    }
    return {};
  }
  bool hasAttribute(QLatin1String localName) const {
    for (const QXmlStreamAttribute& a : attributes()) {
      if (a.name() == localName) return true;
    }
    return false;
  }
  // The id attribute in a relationships namespace (r:id), whatever its prefix.
  QString relationshipId() const {
    for (const QXmlStreamAttribute& a : attributes()) {
      // Looking for the word inside the namespace URI accepts both the transitional and the strict
      // form of the format.
      if (a.name() == QLatin1String("id") && a.namespaceUri().contains(QLatin1String("relationships"))) {
        return a.value().toString();
      }
    }
    return {};
  }
  // Call it on a start element. It consumes the element through its end tag, so the next end tag a
  // caller's loop meets belongs to the parent. A child element inside is an error.
  QString text() {
    const QString value = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    check();
    return value;
  }
  // Like text(), leaves the stream on the end tag of the element it was called on.
  void skip() {
    xml_.skipCurrentElement();
    check();
  }
  void check() const {
    // A part that stopped inflating makes the XML look cut short: the package's reason comes first.
    if (stream_ && stream_->failure()) throw *stream_->failure();
    if (xml_.hasError()) failFormat(QStringLiteral("%1: %2").arg(part_, xml_.errorString()));
  }

 private:
  // Must stay declared before xml_, which is built on this pointer: members are initialized in
  // this order and destroyed in reverse, so the device outlives its reader.
  std::unique_ptr<ZipPackage::PartStream> stream_;
  QXmlStreamReader xml_;
  QString part_;
};

struct Relationship {
  QString type;
  QString target;  // resolved part name; empty for an external target
};

using Relationships = QHash<QString, Relationship>;

Relationships readRelationships(ZipPackage& package, const QString& sourcePart) {
  Relationships result;
  const QString name = relationshipsPartName(sourcePart);
  // A part without relationships is normal and gives an empty table; the caller decides whether a
  // link it needs is missing.
  if (!package.contains(name)) return result;
  PartReader xml(package.read(name), name);
  while (xml.next()) {
    if (!xml.isStart() || !xml.is(QLatin1String("Relationship"))) continue;
    Relationship r;
    r.type = xml.attribute(QLatin1String("Type"));
    // Links out of the package are never followed.
    if (xml.attribute(QLatin1String("TargetMode")) != QLatin1String("External")) {
      // Targets are relative to the part that owns the relationships, not to the .rels part
      // itself.
      r.target = resolvePartName(sourcePart, xml.attribute(QLatin1String("Target")));
    }
    result.insert(xml.attribute(QLatin1String("Id")), r);
  }
  return result;
}

const Relationship* firstOfType(const Relationships& relationships, QLatin1String typeSuffix) {
  // The type is a URI whose beginning differs between the transitional and strict formats, so only
  // its end is compared. The pointer is good only while the table lives unchanged.
  for (const Relationship& r : relationships) {
    if (r.type.endsWith(typeSuffix) && !r.target.isEmpty()) return &r;
  }
  return nullptr;
}

// Excel writes characters XML cannot carry as _xHHHH_.
QString decodeEscapes(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString out;
  qsizetype last = 0;
  // Matches do not overlap and decoded characters are not scanned again. "a_x000D_b" becomes a,
  // carriage return, b, while "_x005F_x000D_" becomes the literal text "_x000D_": the first match
  // yields the underscore, and the rest no longer starts with one.
  for (auto it = escape.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    out += QStringView(text).mid(last, m.capturedStart() - last);
    out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
    last = m.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

// The text of an <si> or <is>: its own <t>, or the <t> of each run; phonetic runs left out.
QString readRichText(PartReader& xml) {
  QString text;
  // Counts the open elements, starting inside the container. Only <r> adds a level; other children
  // are consumed with their end tags. Two runs "ab" and "c" take the depth through 1, 2, 1, 2, 1,
  // 0 and give "abc", leaving the stream on the container's end tag.
  int depth = 1;
  while (depth > 0 && xml.next()) {
    if (xml.isEnd()) {
      --depth;
    } else if (xml.is(QLatin1String("t"))) {
      text += xml.text();
    } else if (xml.is(QLatin1String("r"))) {
      ++depth;
    } else {
      xml.skip();  // run properties, <rPh>, <phoneticPr>
    }
  }
  // Decoded after joining, so an escape split between two runs is still recognized.
  return decodeEscapes(text);
}

std::vector<QString> readSharedStrings(ZipPackage& package, const QString& part) {
  std::vector<QString> strings;
  PartReader xml(package.read(part), part);
  while (xml.next()) {
    // Cells refer to strings by position, so an empty <si> must be kept as well.
    if (xml.isStart() && xml.is(QLatin1String("si"))) strings.push_back(readRichText(xml));
  }
  return strings;
}

// For each cell format index: whether it shows a date.
std::vector<bool> readDateStyles(ZipPackage& package, const QString& part) {
  // Filled from the <numFmt> elements and consulted as each <xf> is read, so the custom formats
  // have to come before the cell formats in the part.
  QHash<int, bool> customDate;
  std::vector<bool> styles;
  PartReader xml(package.read(part), part);
  // <xf> also appears under <cellStyleXfs>. Counting those would shift the indexes that cells use.
  bool inCellFormats = false;
  while (xml.next()) {
    if (xml.is(QLatin1String("cellXfs"))) {
      inCellFormats = xml.isStart();
    } else if (xml.isStart() && xml.is(QLatin1String("numFmt"))) {
      customDate.insert(xml.attribute(QLatin1String("numFmtId")).toInt(),
                        isDateFormatCode(xml.attribute(QLatin1String("formatCode"))));
    } else if (xml.isStart() && inCellFormats && xml.is(QLatin1String("xf"))) {
      const int id = xml.attribute(QLatin1String("numFmtId")).toInt();
      // A format the workbook defines itself takes precedence over the built-in meaning of its id.
      styles.push_back(customDate.contains(id) ? customDate.value(id) : isDateFormatId(id));
    }
  }
  return styles;
}

// Borrows the lists from the reader's state, which must outlive the sheet being read.
struct SheetContext {
  const std::vector<QString>* sharedStrings;
  const std::vector<bool>* dateStyles;
  bool date1904;
};

// "BC12": column 54 (0-based), row 11 (0-based).
void parseCellReference(const QString& ref, int& column, int& row) {
  qsizetype i = 0;
  qint64 col = 0;
  // At most three capital letters are taken. A fourth, or a lower-case one, stays in front of the
  // digits and makes the number below fail.
  while (i < ref.size() && ref.at(i) >= QLatin1Char('A') && ref.at(i) <= QLatin1Char('Z') && i < 3) {
    // Letters are digits from 1 to 26 in base 26: for "BC", B gives 2, then 2 * 26 + 3 = 55, which
    // becomes column 54 once counted from 0.
    col = col * 26 + (ref.at(i).unicode() - 'A' + 1);
    ++i;
  }
  bool ok = false;
  const QStringView digits = QStringView(ref).mid(i);
  const int r = digits.toInt(&ok);
  // toInt accepts a sign, so the first character is tested as well and "A+1" is refused. Three
  // letters can reach 18278 (ZZZ), hence the separate column limit.
  if (i == 0 || !ok || digits.isEmpty() || !digits.at(0).isDigit() || col > kMaxColumns || r < 1 || r > kMaxRows) {
    failFormat(QStringLiteral("cell reference %1").arg(ref.left(20)));
  }
  column = static_cast<int>(col - 1);
  row = r - 1;
}

double parseNumber(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) failFormat(QStringLiteral("number %1").arg(text.left(20)));
  return value;
}

std::optional<CellValue> cellValue(const QString& type, const QString& raw, bool hasRaw, const QString& inlineText,
                                   int style, const SheetContext& context) {
  // Inline text comes from <is>, not <v>, so this must precede the test for a missing raw value.
  if (type == QLatin1String("inlineStr")) return CellValue::ofText(inlineText);
  if (!hasRaw) return std::nullopt;
  if (type == QLatin1String("s")) {
    bool ok = false;
    const qint64 index = raw.trimmed().toLongLong(&ok);
    if (!ok || index < 0 || index >= static_cast<qint64>(context.sharedStrings->size())) {
      failFormat(QStringLiteral("shared string %1").arg(raw.left(20)));
    }
    // Shared strings had their escapes decoded when they were loaded; decoding again would change
    // text that spells out an escape.
    return CellValue::ofText((*context.sharedStrings)[static_cast<size_t>(index)]);
  }
  if (type == QLatin1String("str")) return CellValue::ofText(decodeEscapes(raw));
  if (type == QLatin1String("e")) return CellValue::ofError(raw);
  if (type == QLatin1String("b")) {
    const QString flag = raw.trimmed();
    if (flag == QLatin1String("1") || flag == QLatin1String("true")) return CellValue::ofBoolean(true);
    if (flag == QLatin1String("0") || flag == QLatin1String("false")) return CellValue::ofBoolean(false);
    failFormat(QStringLiteral("boolean %1").arg(raw.left(20)));
  }
  if (type == QLatin1String("d")) {
    const QString text = raw.trimmed();
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) moment = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    if (!moment.isValid()) return std::nullopt;  // a date Qt cannot hold, such as year 0
    // A moment with an offset is moved to UTC: 2026-04-12T01:00:00+02:00 becomes 11 April, 23:00.
    // One without a zone keeps the date and time as written.
    if (moment.timeSpec() != Qt::LocalTime) moment = moment.toUTC();
    return CellValue::ofDate(moment.date(), moment.time());
  }
  if (!type.isEmpty() && type != QLatin1String("n")) failFormat(QStringLiteral("cell type %1").arg(type.left(20)));
  const double number = parseNumber(raw);
  // A style index outside the list, as when the workbook has no styles part, leaves the number a
  // number.
  if (style >= 0 && style < static_cast<int>(context.dateStyles->size()) &&
      (*context.dateStyles)[static_cast<size_t>(style)]) {
    // A serial that has no date, such as 60 in the 1900 system, falls through and is kept as a
    // number.
    if (auto date = dateFromSerial(number, context.date1904)) return date;
  }
  return CellValue::ofNumber(number);
}

void readCell(PartReader& xml, int rowIndex, int& lastColumn, SheetRow& row, const SheetContext& context) {
  // A cell without a reference follows the previous one; the first in a row starts from -1 and so
  // lands in column 0.
  int column = lastColumn + 1;
  if (xml.hasAttribute(QLatin1String("r"))) {
    int refRow = 0;
    parseCellReference(xml.attribute(QLatin1String("r")), column, refRow);
    if (refRow != rowIndex) failFormat(QStringLiteral("cell outside its row"));
  }
  // Strictly ascending columns are what SheetRow::value relies on for its binary search. This also
  // refuses the same column twice.
  if (column <= lastColumn || column >= kMaxColumns) failFormat(QStringLiteral("cell order"));
  lastColumn = column;
  // The attributes must be read before the loop, since next() moves the stream off the <c>
  // element.
  const QString type = xml.attribute(QLatin1String("t"));
  // A cell that names no style uses cell format 0, which may itself be a date format.
  const int style = xml.hasAttribute(QLatin1String("s")) ? xml.attribute(QLatin1String("s")).toInt() : 0;
  QString raw;
  QString inlineText;
  bool hasRaw = false;
  bool hasFormula = false;
  // Each branch consumes its child through the end tag, so the first end tag seen here closes the
  // cell.
  while (xml.next() && !xml.isEnd()) {
    if (xml.is(QLatin1String("v"))) {
      raw = xml.text();
      hasRaw = true;
    } else if (xml.is(QLatin1String("is"))) {
      inlineText = readRichText(xml);
    } else {
      hasFormula |= xml.is(QLatin1String("f"));
      xml.skip();  // formulas and extensions
    }
  }
  // A formula that was never calculated (as writers without a calculation engine save them)
  // has no value yet: the cell is empty.
  if (hasFormula && raw.isEmpty()) hasRaw = false;
  // Cells without a value are stored too, so they count towards the row's cellSlots().
  row.cells.emplace_back(column, cellValue(type, raw, hasRaw, inlineText, style, context));
}

// Hands each row of the sheet part to `visit` as it is read.
void readSheetRows(PartReader& xml, const SheetContext& context, const WorkbookReader::RowVisitor& visit) {
  int lastRow = -1;
  while (xml.next()) {
    if (!xml.isStart() || !xml.is(QLatin1String("row"))) continue;
    // Row numbers are optional: a row without one follows the last row read.
    int rowIndex = lastRow + 1;
    if (xml.hasAttribute(QLatin1String("r"))) {
      bool ok = false;
      rowIndex = xml.attribute(QLatin1String("r")).toInt(&ok) - 1;
      if (!ok || rowIndex < 0 || rowIndex >= kMaxRows) failFormat(QStringLiteral("row number"));
    }
    // Sheet::row searches by binary search, so rows must ascend without repeats.
    if (rowIndex <= lastRow || rowIndex >= kMaxRows) failFormat(QStringLiteral("row order"));
    lastRow = rowIndex;
    SheetRow row;
    int lastColumn = -1;
    while (xml.next() && !xml.isEnd()) {
      if (xml.is(QLatin1String("c")))
        readCell(xml, rowIndex, lastColumn, row, context);
      else
        xml.skip();
    }
    // The row is complete at this point, and rows without cells are visited too. An error further
    // down throws after earlier rows have already been handed over.
    visit(rowIndex, row);
  }
}

}  // namespace

struct WorkbookReader::State {
  explicit State(QByteArray bytes, const ReadLimits& limits) : package(std::move(bytes), limits) {}

  struct SheetEntry {
    QString part;  // empty for a sheet that holds no cells
  };
  ZipPackage package;
  // Runs parallel to `entries`: the same index means the same sheet in both.
  std::vector<QString> names;
  std::vector<SheetEntry> entries;
  std::vector<QString> sharedStrings;
  std::vector<bool> dateStyles;
  bool date1904 = false;
};

WorkbookReader::WorkbookReader(QByteArray bytes, const ReadLimits& limits)
    : state_(std::make_unique<State>(std::move(bytes), limits)) {
  ZipPackage& package = state_->package;
  const Relationships packageLinks = readRelationships(package, QString());
  const Relationship* document = firstOfType(packageLinks, QLatin1String("/officeDocument"));
  if (!document)
    throw WorkbookError(WorkbookError::Kind::notWorkbook, QStringLiteral("The file is not an xlsx workbook"));
  const QString workbookPart = document->target;

  // Held back because the ids can only be resolved once the workbook part's own relationships are
  // read, further down.
  std::vector<QString> relationshipIds;
  {
    PartReader xml(package.read(workbookPart), workbookPart);
    while (xml.next()) {
      if (!xml.isStart()) continue;
      if (xml.is(QLatin1String("workbookPr"))) {
        // Without the flag the workbook uses the 1900 date system.
        const QString flag = xml.attribute(QLatin1String("date1904"));
        state_->date1904 = flag == QLatin1String("1") || flag == QLatin1String("true");
      } else if (xml.is(QLatin1String("sheet"))) {
        state_->names.push_back(xml.attribute(QLatin1String("name")));
        relationshipIds.push_back(xml.relationshipId());
      }
    }
  }

  const Relationships links = readRelationships(package, workbookPart);
  if (const Relationship* r = firstOfType(links, QLatin1String("/sharedStrings"))) {
    // Loaded before any sheet is read. A workbook without this part keeps an empty list, and a
    // cell that refers to a shared string then fails as malformed.
    state_->sharedStrings = readSharedStrings(package, r->target);
  }
  if (const Relationship* r = firstOfType(links, QLatin1String("/styles")))
    state_->dateStyles = readDateStyles(package, r->target);

  // Adds one entry per name, in the same order, even for sheets without cells. A sheet whose link
  // is missing or external fails the whole workbook here, before any row is visited.
  for (size_t i = 0; i < relationshipIds.size(); ++i) {
    const auto link = links.constFind(relationshipIds[i]);
    if (link == links.constEnd() || link->target.isEmpty())
      failFormat(QStringLiteral("sheet %1 has no part").arg(state_->names[i]));
    // Chart and dialog sheets hold no cells.
    state_->entries.push_back({link->type.endsWith(QLatin1String("/worksheet")) ? link->target : QString()});
  }
}

WorkbookReader::~WorkbookReader() = default;

const std::vector<QString>& WorkbookReader::sheetNames() const { return state_->names; }

void WorkbookReader::forEachRow(int sheet, const RowVisitor& visit) {
  // An index out of range visits nothing, just like a sheet without cells.
  if (sheet < 0 || sheet >= static_cast<int>(state_->entries.size())) return;
  const QString& part = state_->entries[static_cast<size_t>(sheet)].part;
  if (part.isEmpty()) return;
  const SheetContext context{&state_->sharedStrings, &state_->dateStyles, state_->date1904};
  // Streams the part, so parsing can hand over rows without first building the whole sheet.
  PartReader xml(state_->package.stream(part), part);
  readSheetRows(xml, context, visit);
}

Workbook readWorkbook(const QByteArray& bytes, const ReadLimits& limits) {
  WorkbookReader reader(bytes, limits);
  Workbook book;
  for (int i = 0; i < static_cast<int>(reader.sheetNames().size()); ++i) {
    Sheet sheet;
    sheet.name = reader.sheetNames()[static_cast<size_t>(i)];
    // The visitor runs before forEachRow returns, so capturing `sheet` by reference is sound. The
    // row arrives as a const reference and is copied.
    reader.forEachRow(i, [&](int index, const SheetRow& row) { sheet.rows.emplace_back(index, row); });
    // Sheets without cells are added with no rows, so positions in the book match sheetNames().
    book.sheets.push_back(std::move(sheet));
  }
  return book;
}

}  // namespace brumelo::workbook
