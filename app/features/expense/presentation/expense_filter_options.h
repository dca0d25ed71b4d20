#pragma once
// Which period of expenses to show and by which key to order them, shared by the expense table
// and the search screen. The values carry no dates: each screen reckons its own range.
#include <QString>
#include <array>

namespace brumelo {

class AppLocalizations;

enum class PeriodFilter { all, thisMonth, lastMonth, last3Months, custom };
enum class SortOption { date, amount, store };

inline constexpr std::array<PeriodFilter, 5> kPeriodFilters{PeriodFilter::all, PeriodFilter::thisMonth,
                                                            PeriodFilter::lastMonth, PeriodFilter::last3Months,
                                                            PeriodFilter::custom};
inline constexpr std::array<SortOption, 3> kSortOptions{SortOption::date, SortOption::amount, SortOption::store};

QString localizedLabel(PeriodFilter filter, const AppLocalizations& localizations);
QString localizedLabel(SortOption option, const AppLocalizations& localizations);

// "PeriodFilter.last3Months", "SortOption.store".
QString periodFilterText(PeriodFilter filter);
QString sortOptionText(SortOption option);

}  // namespace brumelo
