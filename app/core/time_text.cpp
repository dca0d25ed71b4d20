/*
 * Converts between QDateTime and text. Writing fills a fixed-width buffer from left to right,
 * after bringing the time to local time. Reading moves one cursor over the text and never goes
 * back; the UTF-16 and ASCII entry points trim their input and then share a template, so both
 * accept the same grammar. A failed parse is an empty optional, which parseStoredTime turns into
 * an exception.
 */
#include "core/time_text.h"

#include "core/error.h"

namespace brumelo {
namespace {

// Fills the field from its right end, so short values get leading zeros: 7 at width 2 becomes
// "07". It leaves `out` just past the field, ready for the separator.
void putDigits(QChar*& out, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = QChar(u'0' + value % 10);
    value /= 10;
  }
  out += width;
}

// Reads UTF-16 text or ASCII bytes alike.
template <class Text>
class Reader {
 public:
  explicit Reader(Text text) : text_(text) {}
  bool atEnd() const { return pos_ >= text_.size(); }
  // The end reads as a NUL, so take() of a separator simply fails there without a bounds check of
  // its own.
  char16_t peek() const { return atEnd() ? u'\0' : code(pos_); }
  bool take(char16_t c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Exactly `width` decimal digits.
  std::optional<int> digits(int width) {
    // The cursor moves only after the whole group has been read; a group that is too short or
    // holds another character leaves it where it was.
    if (pos_ + width > text_.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < width; ++i) {
      const char16_t c = code(pos_ + i);
      if (c < u'0' || c > u'9') return std::nullopt;
      value = value * 10 + (c - u'0');
    }
    pos_ += width;
    return value;
  }
  bool isDigit() const { return !atEnd() && peek() >= u'0' && peek() <= u'9'; }

 private:
  char16_t code(qsizetype i) const { return static_cast<char16_t>(QChar(text_[i]).unicode()); }

  // A view, not a copy: the characters must outlive the reader.
  Text text_;
  qsizetype pos_ = 0;
};

template <class Text>
std::optional<QDateTime> parseTrimmedTimeText(Text text) {
  Reader<Text> r(text);
  const auto year = r.digits(4);
  if (!year || !r.take(u'-')) return std::nullopt;
  const auto month = r.digits(2);
  if (!month || !r.take(u'-')) return std::nullopt;
  const auto day = r.digits(2);
  if (!day) return std::nullopt;
  // QDate knows month lengths and leap years, so 2025-02-30 stops here.
  const QDate date(*year, *month, *day);
  if (!date.isValid()) return std::nullopt;

  int hour = 0, minute = 0, second = 0, msec = 0;
  // Once a separator is there, the hour must follow; minutes, seconds and fraction may each be
  // left off, so "2025-03-04T09" is 09:00.
  if (!r.atEnd() && (r.peek() == u'T' || r.peek() == u't' || r.peek() == u' ')) {
    r.take(r.peek());
    const auto h = r.digits(2);
    if (!h) return std::nullopt;
    hour = *h;
    if (r.take(u':')) {
      const auto m = r.digits(2);
      if (!m) return std::nullopt;
      minute = *m;
      if (r.take(u':')) {
        const auto s = r.digits(2);
        if (!s) return std::nullopt;
        second = *s;
        if (r.take(u'.') || r.take(u',')) {
          if (!r.isDigit()) return std::nullopt;
          // Each digit weighs a tenth of the one before: ".1234" adds 100, 20 and 3, then the
          // scale is 0 and the 4 adds nothing. Cutting instead of rounding keeps ".9999" inside
          // its second.
          int scale = 100;
          while (r.isDigit()) {
            const int digit = *r.digits(1);
            msec += digit * scale;
            scale /= 10;
          }
        }
      }
    }
  }
  const QTime time(hour, minute, second, msec);
  if (!time.isValid()) return std::nullopt;

  if (r.atEnd()) return QDateTime(date, time, Qt::LocalTime);
  int offsetSeconds = 0;
  if (r.take(u'Z') || r.take(u'z')) {
    offsetSeconds = 0;
  } else {
    int sign = 0;
    if (r.take(u'+'))
      sign = 1;
    else if (r.take(u'-'))
      sign = -1;
    else
      return std::nullopt;
    const auto oh = r.digits(2);
    if (!oh || *oh > 23) return std::nullopt;
    int om = 0;
    if (!r.atEnd()) {
      // The colon is optional, but once something follows the hours, two minute digits are
      // required: "+05:30" and "+0530" both give 19800 seconds.
      r.take(u':');
      const auto m = r.digits(2);
      if (!m || *m > 59) return std::nullopt;
      om = *m;
    }
    // The sign covers the minutes too: "-03:30" is -12600 seconds.
    offsetSeconds = sign * (*oh * 3600 + om * 60);
  }
  if (!r.atEnd()) return std::nullopt;
  return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

}  // namespace

QString formatTimeText(const QDateTime& time) {
  const QDateTime local = time.timeSpec() == Qt::LocalTime ? time : time.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  // 10 characters of date, the "T" and 12 of time. The buffer starts uninitialized, so the writes
  // below must fill exactly these 23.
  QString text(23, Qt::Uninitialized);
  QChar* out = text.data();
  putDigits(out, d.year(), 4);
  *out++ = u'-';
  putDigits(out, d.month(), 2);
  *out++ = u'-';
  putDigits(out, d.day(), 2);
  *out++ = u'T';
  putDigits(out, t.hour(), 2);
  *out++ = u':';
  putDigits(out, t.minute(), 2);
  *out++ = u':';
  putDigits(out, t.second(), 2);
  *out++ = u'.';
  putDigits(out, t.msec(), 3);
  return text;
}

QDateTime parseStoredTime(const SqlValue& value) {
  const auto parsed = value.isText() ? parseTimeText(*value.text()) : std::nullopt;
  if (!parsed) throw AppException(QStringLiteral("Invalid date format: ") + value.toDisplayText());
  return *parsed;
}

QString formatDisplayTime(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

std::optional<QDateTime> parseTimeText(QStringView text) { return parseTrimmedTimeText(text.trimmed()); }

std::optional<QDateTime> parseUtf8TimeText(QByteArrayView text) {
  // Bytes beyond ASCII go the UTF-16 way, whose trimming knows every Unicode space; ASCII text is
  // read where it lies, trimmed of the same ASCII spaces.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return parseTimeText(QString::fromUtf8(text));
  }
  return parseTrimmedTimeText(QLatin1StringView(text.data(), text.size()).trimmed());
}

// Where a clock change skips midnight, this is the first moment that exists on that day.
QDateTime startOfLocalDay(const QDate& date) { return date.startOfDay(Qt::LocalTime); }

}  // namespace brumelo
