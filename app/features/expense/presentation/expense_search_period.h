#pragma once
// The dates of the search screen: the range a period reads (every range but last month's ends at
// the end of today), the period a route presets, the range the custom picker opens on, and the
// texts of the period chip, the day headings and the short dates of the flat rows.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

#include "core/calendar.h"
#include "features/expense/presentation/expense_filter_options.h"
#include "l10n/app_localizations.h"
#include "widgets/date_range_picker_dialog.h"

namespace brumelo {

// `customStart` and `customEnd` count only for `custom`; a missing start is this month's first
// day, a missing end the end of today.
calendar::ClosedRange expenseSearchPeriodRange(PeriodFilter filter, const QDateTime& now,
                                               const std::optional<QDateTime>& customStart = std::nullopt,
                                               const std::optional<QDateTime>& customEnd = std::nullopt);

// The custom range a route names: a whole day for year, month and day, a whole month for year
// and month, nothing otherwise. Out-of-range numbers run on as the calendar does (month 13 is
// January of the next year, 31 February 2025 is 3 March).
std::optional<calendar::ClosedRange> expenseSearchPreset(std::optional<int> year, std::optional<int> month,
                                                         std::optional<int> day);

// What the custom picker opens with: the days from 2020-01-01 to today, in Korean, on the custom
// start (else 30 calendar days before today) to the custom end (else today), moved into those
// days with the start not after the end.
DateRangeRequest expenseSearchPickerRequest(const QDate& today, const std::optional<QDateTime>& customStart,
                                            const std::optional<QDateTime>& customEnd);

// The period chip: the period's label; for a custom range "3/5", "3/1~3/31" or "24.12/1~25.1/31"
// (years modulo 100); "직접 선택" when the custom range is not set.
QString expenseSearchPeriodLabel(PeriodFilter filter, const std::optional<QDateTime>& customStart,
                                 const std::optional<QDateTime>& customEnd, const AppLocalizations& localizations);

// A day's heading: today, yesterday (the calendar day before today), else "3월 7일 (토)",
// "3月7日（土）" or "3/7 (Sat)".
QString expenseSearchDayHeading(const QDate& date, const QDate& today, AppLanguage language);
// A flat row's date: today, yesterday, else "3/7".
QString expenseSearchShortDate(const QDate& date, const QDate& today, AppLanguage language);

}  // namespace brumelo
