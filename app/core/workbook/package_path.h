#pragma once
// Part names inside a package. A relationship target is a relative or package-absolute path;
// resolving it never leaves the package: a target that climbs above the package root, names a
// scheme, or is empty is refused with a WorkbookError.
#include <QString>

namespace brumelo::workbook {

// The part that a target names, seen from the part that holds the relationship ("" for the
// package itself). Part names carry no leading slash: "xl/worksheets/sheet1.xml".
QString resolvePartName(const QString& sourcePart, const QString& target);

// The relationships part of a part: "xl/_rels/workbook.xml.rels"; "_rels/.rels" for "".
QString relationshipsPartName(const QString& sourcePart);

}  // namespace brumelo::workbook
