/*
 * Gives the period and sort choices two kinds of text: a label in the user's language and a fixed
 * identifier that ignores the language. Labels come from a switch, identifiers from arrays indexed
 * by the enum's value.
 */
#include "features/expense/presentation/expense_filter_options.h"

#include "l10n/texts.h"

namespace brumelo {

// The last case leaves the switch for the final return, so a value is returned on each path.
QString localizedLabel(PeriodFilter filter, const AppLocalizations& localizations) {
  switch (filter) {
    case PeriodFilter::all:
      return Texts{"전체", "すべて", "All"}.in(localizations);
    case PeriodFilter::thisMonth:
      return Texts{"이번 달", "今月", "This month"}.in(localizations);
    case PeriodFilter::lastMonth:
      return Texts{"지난 달", "先月", "Last month"}.in(localizations);
    case PeriodFilter::last3Months:
      return Texts{"최근 3개월", "過去3ヶ月", "Last 3 months"}.in(localizations);
    case PeriodFilter::custom:
      break;
  }
  return Texts{"직접 선택", "期間指定", "Custom"}.in(localizations);
}

QString localizedLabel(SortOption option, const AppLocalizations& localizations) {
  switch (option) {
    case SortOption::date:
      return Texts{"날짜순", "日付順", "By date"}.in(localizations);
    case SortOption::amount:
      return Texts{"금액순", "金額順", "By amount"}.in(localizations);
    case SortOption::store:
      break;
  }
  return Texts{"사용처순", "使用先順", "By store"}.in(localizations);
}

// The names must stand in the enum's order, one for each value: lastMonth is 2 and picks the third
// entry. The index is not checked.
QString periodFilterText(PeriodFilter filter) {
  static const std::array<const char*, 5> names{"all", "thisMonth", "lastMonth", "last3Months", "custom"};
  return QStringLiteral("PeriodFilter.") + QLatin1String(names[static_cast<std::size_t>(filter)]);
}

QString sortOptionText(SortOption option) {
  static const std::array<const char*, 3> names{"date", "amount", "store"};
  return QStringLiteral("SortOption.") + QLatin1String(names[static_cast<std::size_t>(option)]);
}

}  // namespace brumelo
