#pragma once
// The numbers of the weekly summary, worked out without a display: the bar chart's scale and bar
// tones, and the weeks counted by calendar dates (so a daylight-saving change never shifts a week).
#include <QDateTime>
#include <optional>
#include <vector>

#include "core/currency/currency_config.h"
#include "features/statistics/domain/daily_expense_data.h"
#include "l10n/app_localizations.h"

namespace brumelo {

// 1.2 × the largest day amount, or 10,000 when no day reaches 1.
double weeklyMaxY(const std::vector<DailyExpenseData>& days);

// The picked bar first, then today's, then the rest.
enum class WeeklyBarTone { selected, today, normal };
WeeklyBarTone weeklyBarTone(int index, std::optional<int> selectedIndex, bool isToday);

// The Monday 00:00 (local) `weeks` weeks from the week starting at `weekStart`, by calendar days.
QDateTime weekStartMovedBy(const QDateTime& weekStart, int weeks);

// The Monday of the week holding `date`.
QDate mondayOf(const QDate& date);

// Whole weeks from the week starting on `weekStart` to this week (holding `today`), counted in
// calendar days; 0 for this week, negative for a later week.
int weeksBeforeThisWeek(const QDate& weekStart, const QDate& today);

// "지난 주" / "先週" / "Last week" one week back, "3주 전" / "3週間前" / "3w ago" further back, empty
// otherwise (this week has a label of its own).
QString weekAgoLabel(int weeksBefore, AppLanguage language);

// The weekly cards' amounts: the digits grouped in the currency's number locale, then its symbol
// (12,340원, 1,234円, 1,234$).
QString weeklyCardAmount(qint64 amount, const CurrencyConfig& config);

// "3/4 - 3/10".
QString weekRangeText(const QDate& start, const QDate& end);

}  // namespace brumelo
