/*
 * Converts a period filter, an optional year, month and day, or picked dates into closed ranges,
 * and turns dates back into short labels. Stored times are converted to local time before a day is
 * taken from them, so ranges and labels follow the user's calendar. The functions keep no state;
 * the current time or day is passed in where it is needed.
 */
#include "features/expense/presentation/expense_search_period.h"

#include <tuple>
#include <array>

#include "l10n/texts.h"

namespace brumelo {

namespace {

QDateTime endOfDay(const QDate& date) {
  return calendar::localDateTime(date.year(), date.month(), date.day(), 23, 59, 59);
}

// An empty string means neither day matched, and both callers then build a dated text. Going
// through addDays() works across months: on 1 March 2023, 28 February is yesterday.
QString todayOrYesterday(const QDate& date, const QDate& today, AppLanguage language) {
  if (date == today) return Texts{"오늘", "今日", "Today"}.in(language);
  if (date == today.addDays(-1)) return Texts{"어제", "昨日", "Yesterday"}.in(language);
  return {};
}

QString monthDay(const QDate& date) { return QStringLiteral("%1/%2").arg(date.month()).arg(date.day()); }

}  // namespace

calendar::ClosedRange expenseSearchPeriodRange(PeriodFilter filter, const QDateTime& now,
                                               const std::optional<QDateTime>& customStart,
                                               const std::optional<QDateTime>& customEnd) {
  const QDate today = now.toLocalTime().date();
  const QDateTime todayEnd = endOfDay(today);
  const QDateTime monthFirst = calendar::startOfDay(calendar::monthStart(today));
  // Each named period returns from its case; only custom reaches the fallback below the switch.
  switch (filter) {
    case PeriodFilter::all:
      return {calendar::localDateTime(2020, 1, 1), todayEnd};
    case PeriodFilter::thisMonth:
      return {monthFirst, todayEnd};
    case PeriodFilter::lastMonth:
      // In January this passes month 0, so monthThrough() has to carry it back to December of the
      // year before.
      return calendar::monthThrough(today.year(), today.month() - 1);
    case PeriodFilter::last3Months:
      // The range ends today, so the current month so far is included.
      return {calendar::startOfDay(calendar::monthStart(today, -3)), todayEnd};
    case PeriodFilter::custom:
      break;
  }
  // Each missing bound is filled in separately: with only a start picked, the range runs from it
  // to the end of today.
  return {customStart.value_or(monthFirst), customEnd.value_or(todayEnd)};
}

std::optional<calendar::ClosedRange> expenseSearchPreset(std::optional<int> year, std::optional<int> month,
                                                         std::optional<int> day) {
  // A day alone is not enough: without both year and month there is no preset.
  if (!year || !month) return std::nullopt;
  if (day) {
    // The parts pass through normalizedDate() first, so both ends of the range come from the same
    // date.
    const QDate date = calendar::normalizedDate(*year, *month, *day);
    return calendar::ClosedRange{calendar::startOfDay(date), endOfDay(date)};
  }
  return calendar::monthThrough(*year, *month);
}

DateRangeRequest expenseSearchPickerRequest(const QDate& today, const std::optional<QDateTime>& customStart,
                                            const std::optional<QDateTime>& customEnd) {
  // With nothing picked yet the picker opens on the last 30 days: on 31 March it starts at 1
  // March.
  DateRangeRequest request{
      .firstDate = QDate(2020, 1, 1),
      .lastDate = today,
      .initialStart = customStart ? customStart->toLocalTime().date() : today.addDays(-30),
      .initialEnd = customEnd ? customEnd->toLocalTime().date() : today,
      .locale = QLocale(QLocale::Korean, QLocale::SouthKorea),
  };
  // Picked dates can lie outside firstDate to lastDate, so both are fitted to these limits before
  // the request is returned.
  std::tie(request.initialStart, request.initialEnd) = DateRangePickerDialog::clampedRange(request);
  return request;
}

// Shortens as far as the dates allow: one day gives "3/5", two days in one year "3/5~4/10", and a
// range across years "23.12/20~24.1/5".
QString expenseSearchPeriodLabel(PeriodFilter filter, const std::optional<QDateTime>& customStart,
                                 const std::optional<QDateTime>& customEnd, const AppLocalizations& localizations) {
  if (filter != PeriodFilter::custom) return localizedLabel(filter, localizations);
  if (!customStart || !customEnd) return Texts{"직접 선택", "期間を選択", "Custom range"}.in(localizations);
  const QDate start = customStart->toLocalTime().date();
  const QDate end = customEnd->toLocalTime().date();
  if (start == end) return monthDay(start);
  if (start.year() == end.year()) return monthDay(start) + QLatin1Char('~') + monthDay(end);
  const auto withYear = [](const QDate& date) { return QStringLiteral("%1.").arg(date.year() % 100) + monthDay(date); };
  return withYear(start) + QLatin1Char('~') + withYear(end);
}

QString expenseSearchDayHeading(const QDate& date, const QDate& today, AppLanguage language) {
  if (QString near = todayOrYesterday(date, today, language); !near.isEmpty()) return near;
  static const std::array<Texts, 7> weekdays{
      Texts{"월", "月", "Mon"}, Texts{"화", "火", "Tue"}, Texts{"수", "水", "Wed"}, Texts{"목", "木", "Thu"},
      Texts{"금", "金", "Fri"}, Texts{"토", "土", "Sat"}, Texts{"일", "日", "Sun"}};
  // Qt counts Monday as 1 and Sunday as 7, so taking 1 off gives index 0 to 6. The date has to be
  // valid, as dayOfWeek() is 0 for an invalid one.
  const QString weekday = weekdays[static_cast<std::size_t>(date.dayOfWeek() - 1)].in(language);
  switch (language) {
    case AppLanguage::ko:
      return QStringLiteral("%1월 %2일 (%3)").arg(date.month()).arg(date.day()).arg(weekday);
    case AppLanguage::ja:
      return QStringLiteral("%1月%2日（%3）").arg(date.month()).arg(date.day()).arg(weekday);
    case AppLanguage::en:
      break;
  }
  // 5 March 2024 reads "3/5 (Tue)" here and "3월 5일 (화)" in Korean.
  return QStringLiteral("%1 (%2)").arg(monthDay(date), weekday);
}

// Leaves out the weekday, as the compact row has only a narrow column for it.
QString expenseSearchShortDate(const QDate& date, const QDate& today, AppLanguage language) {
  if (QString near = todayOrYesterday(date, today, language); !near.isEmpty()) return near;
  return monthDay(date);
}

}  // namespace brumelo
