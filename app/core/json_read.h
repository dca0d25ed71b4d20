#pragma once
// Strict readers of JSON answers: an absent or null key gives nothing; a key present with the
// wrong JSON type, a number that is not finite, beyond range or with a fraction where a whole
// number belongs throws AppException.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace brumelo {

// Strict JSON readers shared by the analysis and usage records.
namespace json_read {
std::optional<QString> string(const QJsonObject& json, const QString& key);
std::optional<bool> boolean(const QJsonObject& json, const QString& key);
// A whole number: a fraction, a non-finite or an out-of-range value throws.
std::optional<int> integer(const QJsonObject& json, const QString& key);
// A finite number, cut toward zero; beyond 64 bits throws.
std::optional<qint64> truncated(const QJsonObject& json, const QString& key);
// integer(json, key) or `fallback` when absent.
int intOr(const QJsonObject& json, const char* key, int fallback);
std::optional<double> real(const QJsonObject& json, const QString& key);
std::optional<QJsonObject> object(const QJsonObject& json, const QString& key);
}  // namespace json_read

}  // namespace brumelo
