/*
 * Turns location strings into paths, parameters and query values, and back. A location is first
 * split by `parseLocation`, and its path, still percent-encoded, then goes to `matchPath`, which
 * decodes one segment at a time. That order lets a "%2F" inside a segment stay part of it instead
 * of splitting the path.
 */
#include "core/router/route_state.h"

#include <QUrl>

namespace brumelo {
namespace {

// Surrounding spaces are allowed (" 42 " gives 42); empty text, "4x" or a number beyond 64 bits
// gives nothing.
std::optional<qint64> toInteger(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  bool ok = false;
  const qint64 value = text->trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Plus signs are replaced before decoding, so that an encoded plus survives: "a+b%2Bc" becomes "a
// b+c".
QString decodeComponent(QString text, bool plusIsSpace) {
  if (plusIsSpace) text.replace(QLatin1Char('+'), QLatin1Char(' '));
  return QUrl::fromPercentEncoding(text.toUtf8());
}

QStringList segmentsOf(const QString& path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

}  // namespace

std::optional<qint64> RouteState::intPathParameter(const QString& name) const {
  if (!pathParameters.contains(name)) return std::nullopt;
  return toInteger(pathParameters.value(name));
}

// A key given without a value ("?q" or "?q=") is present with empty text, unlike an absent key.
std::optional<QString> RouteState::queryParameter(const QString& name) const {
  const auto it = queryParameters.constFind(name);
  if (it == queryParameters.constEnd()) return std::nullopt;
  return *it;
}

std::optional<qint64> RouteState::intQueryParameter(const QString& name) const {
  return toInteger(queryParameter(name));
}

ParsedLocation parseLocation(const QString& location) {
  ParsedLocation parsed;
  QString rest = location;
  // The fragment is cut first, so a "?" behind it starts no query: "/a#b?c=1" gives the path "/a"
  // alone.
  if (const int hash = rest.indexOf(QLatin1Char('#')); hash >= 0) rest.truncate(hash);
  const int question = rest.indexOf(QLatin1Char('?'));
  parsed.path = question >= 0 ? rest.left(question) : rest;
  if (parsed.path.isEmpty()) parsed.path = QStringLiteral("/");
  if (question < 0) return parsed;
  for (const QString& pair : rest.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c".
    const int equals = pair.indexOf(QLatin1Char('='));
    const QString key = decodeComponent(equals >= 0 ? pair.left(equals) : pair, true);
    const QString value = equals >= 0 ? decodeComponent(pair.mid(equals + 1), true) : QString();
    parsed.query.insert(key, value);
  }
  return parsed;
}

std::optional<QHash<QString, QString>> matchPath(const QString& pattern, const QString& path) {
  const QStringList patternSegments = segmentsOf(pattern);
  const QStringList pathSegments = segmentsOf(path);
  if (patternSegments.size() != pathSegments.size()) return std::nullopt;
  QHash<QString, QString> parameters;
  for (qsizetype i = 0; i < patternSegments.size(); ++i) {
    const QString& expected = patternSegments[i];
    if (expected.startsWith(QLatin1Char(':'))) {
      // In a path a plus is an ordinary character, so it is kept.
      parameters.insert(expected.mid(1), decodeComponent(pathSegments[i], false));
    } else if (expected != pathSegments[i]) {
      return std::nullopt;
    }
  }
  return parameters;
}

// A space becomes "%20" and a plus "%2B", so `parseLocation` reads both back unchanged. `path` is
// used as it is and must not carry a query already.
QString buildLocation(const QString& path, const QList<std::pair<QString, QString>>& query) {
  QString location = path;
  QChar separator = QLatin1Char('?');
  for (const auto& [key, value] : query) {
    location += separator + QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
                QString::fromLatin1(QUrl::toPercentEncoding(value));
    separator = QLatin1Char('&');
  }
  return location;
}

}  // namespace brumelo
