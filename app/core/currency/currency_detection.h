#pragma once
// The currency that suits this computer's locale, first match wins:
//   1. the country of the operating system's locale name (text before the first ".", split at
//      "_", second part): KR gives won, JP yen;
//   2. the country of each preferred locale, in order: KR won, JP yen;
//   3. the language of each preferred locale, in order: ko won, ja yen;
//   4. otherwise dollars.
// So preferred locales [en-KR, ja] give won and [ja, en-US] give yen. Never fails.
#include <QString>

#include "core/currency/currency_config.h"
#include "core/platform/device_locale.h"

namespace brumelo {

// The country of a locale name such as "ko_KR.UTF-8" ("KR"); empty for "ko-KR" or "ko".
QString countryFromLocaleName(const QString& localeName);

CurrencyConfig detectCurrency(const DeviceLocale& locale);

}  // namespace brumelo
