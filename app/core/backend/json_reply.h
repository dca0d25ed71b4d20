#pragma once
// Reading the JSON of a backend reply. Qt 6 keeps an integer that fits in 64 bits exactly, but
// only QJsonValue::toInteger() gives it back whole (toInt() and toDouble() narrow or round), and
// larger integers become doubles. Qt writes whole reals without ".0" (2.0 becomes 2): a caller
// to whom that text matters reads and writes it deliberately.
#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace brumelo {

// The reply's JSON value (object, array or scalar, so a scalar RPC result reads too); undefined
// for an empty body; none when the body is not JSON.
std::optional<QJsonValue> parseJsonReply(const QByteArray& body);

}  // namespace brumelo
