#pragma once
// What a page builder learns of the location it serves: the path parameters of its route pattern
// (raw text, with typed readers), the query values (percent-decoded, "+" read as a space), the
// extras handed to push or go, and the container that serves the page.
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace brumelo {

class ProviderContainer;

struct RouteState {
  QString location;  // as navigated to: path and query
  QString path;      // without the query
  QString pattern;   // the matched route's pattern; empty on the not-found page
  QString pageKey;   // unique per page
  QHash<QString, QString> pathParameters;
  QHash<QString, QString> queryParameters;
  QVariantMap extras;
  ProviderContainer* container = nullptr;

  // The path parameter's text; empty when the pattern has no such parameter.
  QString pathParameter(const QString& name) const { return pathParameters.value(name); }
  // The path parameter read as an integer; nothing when absent or not a number.
  std::optional<qint64> intPathParameter(const QString& name) const;
  std::optional<QString> queryParameter(const QString& name) const;
  std::optional<qint64> intQueryParameter(const QString& name) const;
};

// Splits "/a/b?x=1&y=%ED%95%9C" into its path and decoded query values (the last of repeated keys).
struct ParsedLocation {
  QString path;
  QHash<QString, QString> query;
};
ParsedLocation parseLocation(const QString& location);

// Matches a path against a pattern whose ":name" segments take one non-empty segment each; a
// trailing slash is ignored. Parameters are percent-decoded.
std::optional<QHash<QString, QString>> matchPath(const QString& pattern, const QString& path);

// Builds "path?key=value&..." with keys and values percent-encoded (the reverse of parseLocation).
QString buildLocation(const QString& path, const QList<std::pair<QString, QString>>& query);

}  // namespace brumelo
