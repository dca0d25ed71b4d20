#pragma once
// Reading the columns of a synced challenge row. The rows come from another device, so a value of
// the wrong type throws an AppException naming the column instead of being guessed at.
#include <QDateTime>
#include <QString>
#include <optional>

#include "core/row.h"

namespace brumelo::challenge {

// An integer, or nothing for NULL or a missing column.
std::optional<qint64> optionalInteger(const Row& row, const QString& column);
qint64 requiredInteger(const Row& row, const QString& column);
// Epoch milliseconds as a local date-time, or nothing for NULL.
std::optional<QDateTime> optionalEpochTime(const Row& row, const QString& column);
// A date-time text, or nothing for NULL; text that is no date-time throws.
std::optional<QDateTime> optionalTimeText(const Row& row, const QString& column);
// True only for exactly the integer 1.
bool flag(const Row& row, const QString& column);

}  // namespace brumelo::challenge
