/*
 * Works out the bar scale, bar tones, week arithmetic and short texts of the weekly statistics in
 * free functions that keep no state. Weeks are counted between Mondays, and the count from
 * weeksBeforeThisWeek is the kind of number weekAgoLabel takes.
 */
#include "features/statistics/domain/weekly_chart_model.h"

#include <algorithm>

#include "core/calendar.h"
#include "core/currency/currency_formatter.h"
#include "l10n/texts.h"

namespace brumelo {

double weeklyMaxY(const std::vector<DailyExpenseData>& days) {
  qint64 largest = 0;
  for (const DailyExpenseData& day : days) largest = std::max(largest, day.amount);
  // A largest day of 50,000 gives 60,000. The fixed value keeps the scale above zero when there is
  // no positive amount to scale by.
  return largest >= 1 ? static_cast<double>(largest) * 1.2 : 10000.0;
}

WeeklyBarTone weeklyBarTone(int index, std::optional<int> selectedIndex, bool isToday) {
  if (selectedIndex == index) return WeeklyBarTone::selected;
  return isToday ? WeeklyBarTone::today : WeeklyBarTone::normal;
}

QDateTime weekStartMovedBy(const QDateTime& weekStart, int weeks) {
  return calendar::startOfDay(weekStart.date().addDays(7LL * weeks));
}

// Qt numbers Monday 1 and Sunday 7, so a Sunday goes back six days and a Monday stays.
QDate mondayOf(const QDate& date) { return date.addDays(1 - date.dayOfWeek()); }

int weeksBeforeThisWeek(const QDate& weekStart, const QDate& today) {
  return static_cast<int>(calendar::daysBetween(weekStart, mondayOf(today)) / 7);
}

QString weekAgoLabel(int weeksBefore, AppLanguage language) {
  if (weeksBefore == 1) return Texts{"지난 주", "先週", "Last week"}.in(language);
  if (weeksBefore > 1) {
    const QString n = QString::number(weeksBefore);
    return Texts{n + "주 전", n + "週間前", n + "w ago"}.in(language);
  }
  return {};
}

QString weeklyCardAmount(qint64 amount, const CurrencyConfig& config) {
  // Negating after the cast to unsigned is defined even for the smallest qint64, which has no
  // positive counterpart.
  const quint64 magnitude = amount < 0 ? 0 - static_cast<quint64>(amount) : static_cast<quint64>(amount);
  return formatGroupedDigits(magnitude, QLocale(config.locale())) + config.symbol();
}

QString weekRangeText(const QDate& start, const QDate& end) {
  return start.toString(QStringLiteral("M/d")) + QStringLiteral(" - ") + end.toString(QStringLiteral("M/d"));
}

}  // namespace brumelo
