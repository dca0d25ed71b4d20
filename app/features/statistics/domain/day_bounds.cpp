#include "features/statistics/domain/day_bounds.h"

#include <QHash>
#include <algorithm>
#include <ctime>

#include "core/calendar.h"

namespace brumelo {
namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// The local date and time of `millis` straight from the C library, which Qt's local time is
// built on. Qt resets the zone before each of its conversions, and where TZ is unset that
// checks the zone file on disk every time: for a month of days that costs more than reading
// the month's rows. The zone is current here, as the caller has just converted through Qt.
bool localTimeOf(qint64 millis, std::tm& local) {
  const auto seconds = static_cast<std::time_t>(millis / 1000);
#ifdef Q_OS_WIN
  return localtime_s(&local, &seconds) == 0;
#else
  return localtime_r(&seconds, &local) != nullptr;
#endif
}

// Whether the day after the one starting at `previous` starts exactly 24 hours later: the
// instant then reads 00:00:00 on `date` and the local day before it kept its offset, so no
// change of clocks fell in between (a day of 23 or 25 hours, or a midnight that is skipped).
bool startsADayLater(qint64 previous, const QDate& date) {
  const qint64 next = previous + kDayMs;
  if (previous % 1000 != 0) return false;
  std::tm before{};
  std::tm after{};
  if (!localTimeOf(previous, before) || !localTimeOf(next, after)) return false;
  return after.tm_hour == 0 && after.tm_min == 0 && after.tm_sec == 0 && after.tm_year + 1900 == date.year() &&
         after.tm_mon + 1 == date.month() && after.tm_mday == date.day() && before.tm_hour == 0 && before.tm_min == 0 &&
         before.tm_sec == 0 && before.tm_isdst == after.tm_isdst
#if defined(__GLIBC__)
         && before.tm_gmtoff == after.tm_gmtoff
#endif
      ;
}

// Whether two readings of the C library give the same local date, time and daylight saving.
bool sameLocalTime(const std::tm& a, const std::tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
         a.tm_min == b.tm_min && a.tm_sec == b.tm_sec && a.tm_isdst == b.tm_isdst
#if defined(__GLIBC__)
         && a.tm_gmtoff == b.tm_gmtoff
#endif
      ;
}

// The local date-time of a bound. Making one through Qt costs a check of the zone file as above,
// and a month of them cost as much as reading the month's rows; but a local date-time is no more
// than its instant's local date, time and daylight-saving flag as the C library reads them. So the
// values made lately are kept with that reading and handed out again while the zone still reads
// the same at their instant: exactly the value Qt would make now. A change of zone since reads
// differently and makes the value afresh.
QDateTime localDateTimeAt(qint64 millis) {
  struct Kept {
    QDateTime value;
    std::tm local;
  };
  constexpr qsizetype kMostKept = 1024;  // a few years of days
  thread_local QHash<qint64, Kept> kept;
  std::tm local{};
  if (!localTimeOf(millis, local)) return QDateTime::fromMSecsSinceEpoch(millis);
  if (const auto found = kept.constFind(millis); found != kept.cend() && sameLocalTime(found->local, local)) {
    return found->value;
  }
  QDateTime value = QDateTime::fromMSecsSinceEpoch(millis);
  // Read again after Qt's conversion, which has just refreshed the zone the value was made in.
  if (!localTimeOf(millis, local)) return value;
  if (kept.size() >= kMostKept) kept.clear();
  kept.insert(millis, {value, local});
  return value;
}

}  // namespace

DayBounds::DayBounds(const QDate& first, int days) : first_(first) {
  if (days < 1) return;
  midnights_.reserve(static_cast<std::size_t>(days) + 1);
  midnights_.push_back(calendar::startOfDay(first).toMSecsSinceEpoch());
  for (int i = 1; i <= days; ++i) {
    const QDate date = first.addDays(i);
    const qint64 previous = midnights_.back();
    midnights_.push_back(startsADayLater(previous, date) ? previous + kDayMs
                                                         : calendar::startOfDay(date).toMSecsSinceEpoch());
  }
}

QDateTime DayBounds::start(int index) const { return localDateTimeAt(midnights_.at(index)); }

int DayBounds::indexOf(qint64 millis) const {
  if (midnights_.empty() || millis < midnights_.front() || millis >= midnights_.back()) return -1;
  const auto next = std::upper_bound(midnights_.begin(), midnights_.end(), millis);
  return static_cast<int>(next - midnights_.begin()) - 1;
}

}  // namespace brumelo
