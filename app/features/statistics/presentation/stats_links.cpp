/*
 * Builds the locations as strings and does no navigation itself. The three searches share one path
 * and differ only in the filters they add, while the category detail carries its id in the path.
 */
#include "features/statistics/presentation/stats_links.h"

#include <QUrl>

#include "core/router/route_state.h"

namespace brumelo {
namespace {

const QString kSearch = QStringLiteral("/expense/search");
const std::pair<QString, QString> kNoFocus{QStringLiteral("autoFocus"), QStringLiteral("false")};

std::pair<QString, QString> number(const char* key, int value) {
  // Plain digits without padding or grouping: May 2026 gives "5" and "2026".
  return {QString::fromLatin1(key), QString::number(value)};
}

}  // namespace

QString categoryMonthSearchLocation(const QString& categoryName, int year, int month) {
  return buildLocation(
      kSearch, {kNoFocus, {QStringLiteral("category"), categoryName}, number("year", year), number("month", month)});
}

QString monthSearchLocation(int year, int month) {
  return buildLocation(kSearch, {kNoFocus, number("year", year), number("month", month)});
}

QString daySearchLocation(int year, int month, int day) {
  return buildLocation(kSearch, {kNoFocus, number("year", year), number("month", month), number("day", day)});
}

QString categoryDetailLocation(const QString& categoryId) {
  // The id is encoded as UTF-8 bytes, so "한" becomes "%ED%95%9C". The result is pure ASCII, which
  // is why fromLatin1 loses nothing.
  return QStringLiteral("/stats/category/") + QString::fromLatin1(QUrl::toPercentEncoding(categoryId));
}

}  // namespace brumelo
