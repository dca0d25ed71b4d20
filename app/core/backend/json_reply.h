#pragma once
// Reading the JSON of a backend reply. Qt's reader keeps numbers as doubles: integers above 2^53
// lose precision, so a caller that needs such values exactly must read them from the raw text.
#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace brumelo {

// The reply's JSON value (object, array or scalar, so a scalar RPC result reads too); undefined
// for an empty body; none when the body is not JSON.
std::optional<QJsonValue> parseJsonReply(const QByteArray& body);

}  // namespace brumelo
