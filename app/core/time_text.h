#pragma once
// Time as text: local ISO-8601 without a zone, with fractional seconds
// ("2025-03-04T09:15:02.123", microseconds appended only when not zero), and a parser that also
// accepts a space separator, longer fractions, a date alone, "Z" and offsets.
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

#include "core/sql_value.h"

namespace brumelo {

// The local time of `time` in the form above. QDateTime holds milliseconds, so the microsecond
// digits never appear in practice.
QString formatTimeText(const QDateTime& time);

// The local time for logs and text forms: "2025-03-04 09:15:02.123".
QString formatDisplayTime(const QDateTime& time);

// Reads "YYYY-MM-DD", optionally followed by "T" or " " and "HH", ":MM", ":SS" and a fraction
// ("." or "," and one or more digits, cut to milliseconds), optionally followed by "Z" or an offset
// ("+HH", "+HHMM", "+HH:MM"). Without a zone the text is local time; with one the result is that
// instant in local time. Anything else, or a date or time out of range, gives nothing.
std::optional<QDateTime> parseTimeText(QStringView text);
// The same for UTF-8 text (a column as SQLite hands it out), without decoding ASCII first.
std::optional<QDateTime> parseUtf8TimeText(QByteArrayView text);

// A stored time column read as above; throws AppException("Invalid date format: …") when it is
// not text or does not parse.
QDateTime parseStoredTime(const SqlValue& value);

// Local midnight starting the calendar day of `time`.
QDateTime startOfLocalDay(const QDate& date);

}  // namespace brumelo
