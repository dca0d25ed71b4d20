/*
 * Decides whether two payments are the same purchase by a chain of checks in which the first
 * mismatch ends the comparison: amount, day, time, then store name. Dates, times and names are
 * first brought to one canonical text, so differently written values can be compared directly. A
 * missing or unreadable date rules a match out, while a missing time or store name only skips its
 * own check. The helpers are static and keep no state; the injected clock is read only for the
 * current year.
 */
#include "features/receipt/domain/transaction_matching_service.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <vector>


namespace brumelo {
namespace {

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Going through int gives "3" and "03" the same text, so two days can be compared as strings.
QString dayText(const QString& year, const QString& month, const QString& day) {
  return year + u'-' + twoDigits(month.toInt()) + u'-' + twoDigits(day.toInt());
}

// Minutes of the day of an "HH:mm" text, nothing when it does not split into two numbers.
std::optional<int> minuteOfDay(const QString& time) {
  const QStringList parts = time.split(u':');
  if (parts.size() != 2) return std::nullopt;
  bool hourOk = false;
  bool minuteOk = false;
  const int hour = parts[0].toInt(&hourOk);
  const int minute = parts[1].toInt(&minuteOk);
  if (!hourOk || !minuteOk) return std::nullopt;
  // "14:59" gives 899. The count does not wrap at midnight, which suits isMatch, as it compares
  // minutes only after the days proved equal.
  return hour * 60 + minute;
}

}  // namespace

// The Unicode option makes `\s` cover wide spaces such as the ideographic one, which the ASCII
// pattern in normalizeStore leaves to its second removal.
QString TransactionMatchingService::foldWritten(const QString& store) {
  static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  return store.trimmed().remove(space).toCaseFolded();
}

TransactionMatchingService::TransactionMatchingService(Clock clock) : clock_(std::move(clock)) {}

std::optional<QString> TransactionMatchingService::normalizeDate(const QString& text, int year) {
  if (text.isEmpty()) return std::nullopt;
  // Not anchored, so a date inside a longer text is found: "2024.3.5 14:20" becomes "2024-03-05".
  static const QRegularExpression full(QStringLiteral("(\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})"));
  // Anchored at both ends, so that a piece of a longer number group such as "12-34-56" is not
  // taken for a month and day.
  static const QRegularExpression short_(QStringLiteral("^(\\d{1,2})[-./](\\d{1,2})$"));
  static const QRegularExpression korean(QStringLiteral("(\\d{1,2})월\\s*(\\d{1,2})일"));
  const QString thisYear = QString::number(year);
  if (const QRegularExpressionMatch m = full.match(text); m.hasMatch()) {
    return dayText(m.captured(1), m.captured(2), m.captured(3));
  }
  if (const QRegularExpressionMatch m = short_.match(text); m.hasMatch()) {
    return dayText(thisYear, m.captured(1), m.captured(2));
  }
  if (const QRegularExpressionMatch m = korean.match(text); m.hasMatch()) {
    return dayText(thisYear, m.captured(1), m.captured(2));
  }
  return std::nullopt;
}

std::optional<QString> TransactionMatchingService::normalizeTime(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  static const QRegularExpression korean(QStringLiteral("(오전|오후)\\s*(\\d{1,2}):(\\d{2})"));
  static const QRegularExpression latin(QStringLiteral("(\\d{1,2}):(\\d{2})\\s*(AM|PM|am|pm)"));
  static const QRegularExpression plain(QStringLiteral("(\\d{1,2}):(\\d{2})"));
  // Twelve is the special case of the 12-hour clock: 12:10 AM becomes 00:10 and 12:10 PM stays,
  // while 3:05 PM becomes 15:05. An afternoon hour already above 12 is left as it is.
  const auto twelveHour = [](int hour, bool afternoon, const QString& minute) {
    if (afternoon && hour < 12) hour += 12;
    if (!afternoon && hour == 12) hour = 0;
    return twoDigits(hour) + u':' + minute;
  };
  if (const QRegularExpressionMatch m = korean.match(*text); m.hasMatch()) {
    return twelveHour(m.captured(2).toInt(), m.captured(1) == QStringLiteral("오후"), m.captured(3));
  }
  if (const QRegularExpressionMatch m = latin.match(*text); m.hasMatch()) {
    return twelveHour(m.captured(1).toInt(), m.captured(3).toUpper() == QStringLiteral("PM"), m.captured(2));
  }
  // Tried last, because it would also match inside "3:05 PM" and lose the afternoon.
  if (const QRegularExpressionMatch m = plain.match(*text); m.hasMatch()) {
    return twoDigits(m.captured(1).toInt()) + u':' + m.captured(2);
  }
  return std::nullopt;
}

// An empty result differs from no result: "ローソン" gives an empty string, an empty input gives
// nullopt, and isMatch treats the two differently.
std::optional<QString> TransactionMatchingService::normalizeStore(const QString& store) {
  if (store.isEmpty()) return std::nullopt;
  static const QRegularExpression space(QStringLiteral("\\s+"));
  static const QRegularExpression other(QStringLiteral("[^\\w가-힣]"));
  QString text = store.toLower();
  text.remove(space);
  text.remove(other);
  return text;
}

// Keeps two rows of the edit-distance table instead of all of it. Before row i is filled,
// previous[j] is the distance between the first i - 1 units of `a` and the first j units of `b`.
int TransactionMatchingService::levenshtein(const QString& a, const QString& b) {
  std::vector<int> previous(b.size() + 1);
  std::vector<int> current(b.size() + 1);
  for (qsizetype j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    current[0] = static_cast<int>(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    // The finished row becomes previous, which is why the result is read from there; with an empty
    // `a` it is simply the length of `b`.
    std::swap(previous, current);
  }
  return previous[b.size()];
}

double TransactionMatchingService::similarity(const QString& a, const QString& b) {
  // Comes before the empty check, so two empty texts count as equal.
  if (a == b) return 1.0;
  if (a.isEmpty() || b.isEmpty()) return 0.0;
  const double longer = static_cast<double>(std::max(a.size(), b.size()));
  // The distance of a contained text is just the difference in length, so this equals the formula
  // below without building the table: "gs25" in "gs25역삼점" gives 4 / 7, about 0.57.
  if (a.contains(b) || b.contains(a)) return static_cast<double>(std::min(a.size(), b.size())) / longer;
  // "starbucks" and "starbuks" are one edit apart, which gives 1 - 1 / 9, about 0.89.
  return 1.0 - levenshtein(a, b) / longer;
}

bool TransactionMatchingService::isMatch(qint64 amountA, qint64 amountB, const QString& dateA, const QString& dateB,
                                         bool crossApp, const QString& storeA, const QString& storeB,
                                         const std::optional<QString>& timeA,
                                         const std::optional<QString>& timeB) const {
  // Nothing is logged here: a reply of many payments is checked pair by pair, and the amounts and
  // dates compared are the user's.
  if (amountA == 0 || amountB == 0 || amountA != amountB) return false;

  const int toleranceMinutes = crossApp ? 2 : 0;
  // Read once, so two dates written without a year get the same one even if the year turns during
  // the call.
  const int year = clock_().date().year();
  const std::optional<QString> dayA = normalizeDate(dateA, year);
  const std::optional<QString> dayB = normalizeDate(dateB, year);
  // Two unreadable dates do not match, even when their texts are identical.
  if (!dayA || !dayB || *dayA != *dayB) return false;
  const std::optional<QString> clockA = normalizeTime(timeA);
  const std::optional<QString> clockB = normalizeTime(timeB);
  // When either time is missing or unreadable, the equal day is enough to go on.
  if (clockA && clockB) {
    bool same = false;
    if (toleranceMinutes > 0) {
      const std::optional<int> minuteA = minuteOfDay(*clockA);
      const std::optional<int> minuteB = minuteOfDay(*clockB);
      // 14:59 and 15:01 are 899 and 901, a difference of 2 that still passes.
      same = minuteA && minuteB && std::abs(*minuteA - *minuteB) <= toleranceMinutes;
    } else {
      same = *clockA == *clockB;
    }
    if (!same) return false;
  }

  // Across apps the store names are not compared, nor when either is missing.
  if (crossApp) return true;
  const std::optional<QString> nameA = normalizeStore(storeA);
  const std::optional<QString> nameB = normalizeStore(storeB);
  // Only an empty store text gives nullopt here; a name that cleaned to nothing goes on to the
  // comparison below.
  if (!nameA || !nameB) return true;
  // A name of only other scripts or symbols (ローソン, セブン) cleans to nothing; such names are
  // compared as written, or every two of them would count as the same shop.
  const bool asWritten = nameA->isEmpty() || nameB->isEmpty();
  const double alike =
      asWritten ? similarity(foldWritten(storeA), foldWritten(storeB)) : similarity(*nameA, *nameB);
  return alike >= kStoreThreshold;
}

}  // namespace brumelo
