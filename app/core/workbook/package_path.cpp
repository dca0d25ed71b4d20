/*
 * Works out part names from the text alone, without asking whether the part exists. A target is
 * applied segment by segment to a starting folder, and the joined segments are the name.
 */
#include "core/workbook/package_path.h"

#include <QStringList>
#include <QUrl>

#include "core/workbook/workbook_error.h"

namespace brumelo::workbook {

QString resolvePartName(const QString& sourcePart, const QString& target) {
  // Decoding comes first so that the checks and the split see the real characters: "%2E%2E" counts
  // as "..".
  const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
  if (decoded.isEmpty() || decoded.contains(QLatin1Char(':')) || decoded.contains(QLatin1Char('\\')) ||
      decoded.contains(QChar(0))) {
    throw WorkbookError(WorkbookError::Kind::pointsOutside, QStringLiteral("The workbook points outside itself"));
  }
  QStringList segments;
  if (!decoded.startsWith(QLatin1Char('/'))) {
    // From "xl/workbook.xml" the start is "xl", so "../docProps/app.xml" gives "docProps/app.xml".
    segments = sourcePart.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!segments.isEmpty()) segments.removeLast();  // the folder of the source part
  }
  for (const QString& segment : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (segment == QLatin1String(".")) continue;
    if (segment == QLatin1String("..")) {
      // Checked at each step, so a path that climbs out and comes back in is refused too.
      if (segments.isEmpty())
        throw WorkbookError(WorkbookError::Kind::pointsOutside, QStringLiteral("The workbook points outside itself"));
      segments.removeLast();
      continue;
    }
    segments.append(segment);
  }
  if (segments.isEmpty())
    throw WorkbookError(WorkbookError::Kind::pointsOutside, QStringLiteral("The workbook points outside itself"));
  return segments.join(QLatin1Char('/'));
}

QString relationshipsPartName(const QString& sourcePart) {
  // Without a slash this is -1, and slash + 1 makes the whole name the file.
  const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
  const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
  const QString file = sourcePart.mid(slash + 1);
  return folder + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

}  // namespace brumelo::workbook
