/*
 * Chooses a currency from the locale hints, trying countries before languages and returning at the
 * first match.
 */
#include "core/currency/currency_detection.h"

#include <optional>

namespace brumelo {
namespace {

std::optional<CurrencyConfig> currencyOfCountry(const QString& country) {
  if (country == u"KR") return KrwConfig();
  if (country == u"JP") return JpyConfig();
  return std::nullopt;
}

}  // namespace

QString countryFromLocaleName(const QString& localeName) {
  // The encoding goes first, or "ko_KR.UTF-8" would give "KR.UTF-8" as its country.
  const QString withoutEncoding = localeName.section(QLatin1Char('.'), 0, 0);
  const QStringList parts = withoutEncoding.split(QLatin1Char('_'));
  return parts.size() >= 2 ? parts[1].toUpper() : QString();
}

CurrencyConfig detectCurrency(const DeviceLocale& locale) {
  if (auto byName = currencyOfCountry(countryFromLocaleName(locale.localeName))) return *byName;
  for (const QString& tag : locale.preferredLocales) {
    if (auto byCountry = currencyOfCountry(LocaleTag::parse(tag).country)) return *byCountry;
  }
  // A second pass, so that a country later in the list beats a language earlier in it: [ja, en-KR]
  // gives won.
  for (const QString& tag : locale.preferredLocales) {
    const QString language = LocaleTag::parse(tag).language;
    if (language == u"ko") return KrwConfig();
    if (language == u"ja") return JpyConfig();
  }
  return UsdConfig();
}

}  // namespace brumelo
