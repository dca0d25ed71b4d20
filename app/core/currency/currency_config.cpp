/*
 * Holds the texts of the three currency configurations and applies their date patterns. The
 * subclasses only pass constants to the base constructor and add no fields, so fromCode can return
 * them by value as a plain CurrencyConfig without losing anything.
 */
#include "core/currency/currency_config.h"

#include <QLocale>

namespace brumelo {

// Six strings follow each other here, so two arguments given in the wrong order still compile.
CurrencyConfig::CurrencyConfig(CurrencyKind kind, QString code, QString symbol, QString locale, QString dateLocale,
                               QString dateWithDayPattern, QString monthYearPattern)
    : kind_(kind),
      code_(std::move(code)),
      symbol_(std::move(symbol)),
      locale_(std::move(locale)),
      dateLocale_(std::move(dateLocale)),
      dateWithDayPattern_(std::move(dateWithDayPattern)),
      monthYearPattern_(std::move(monthYearPattern)) {}

QString CurrencyConfig::formatDateWithDay(const QDate& date) const {
  // The locale comes from the currency, not the system, so weekday names match the characters
  // written in the pattern.
  return QLocale(dateLocale_).toString(date, dateWithDayPattern_);
}

QString CurrencyConfig::formatMonthYear(const QDate& date) const {
  return QLocale(dateLocale_).toString(date, monthYearPattern_);
}

CurrencyConfig CurrencyConfig::fromCode(const QString& code) {
  // The match is exact and case-sensitive; an empty code also falls through to won.
  if (code == u"JPY") return JpyConfig();
  if (code == u"USD") return UsdConfig();
  return KrwConfig();
}

KrwConfig::KrwConfig()
    : CurrencyConfig(CurrencyKind::krw, QStringLiteral("KRW"), QStringLiteral("원"), QStringLiteral("ko_KR"),
                     QStringLiteral("ko"), QStringLiteral("M월 d일 (ddd)"), QStringLiteral("yyyy년 M월")) {}

JpyConfig::JpyConfig()
    : CurrencyConfig(CurrencyKind::jpy, QStringLiteral("JPY"), QStringLiteral("円"), QStringLiteral("ja_JP"),
                     QStringLiteral("ja"), QStringLiteral("M月d日(ddd)"), QStringLiteral("yyyy年M月")) {}

UsdConfig::UsdConfig()
    : CurrencyConfig(CurrencyKind::usd, QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("en_US"),
                     QStringLiteral("en"), QStringLiteral("MMM d (ddd)"), QStringLiteral("MMMM yyyy")) {}

}  // namespace brumelo
