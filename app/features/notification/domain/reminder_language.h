#pragma once
// Which language a reminder speaks. Reminders are built without a screen, so they take the
// computer's language (Korean when it is none of the three), or, for the budget texts, the
// currency's: dollars English, yen Japanese, anything else Korean.
#include "core/currency/currency_config.h"
#include "core/platform/device_locale.h"
#include "l10n/app_localizations.h"

namespace brumelo {

AppLanguage deviceLanguageOrKorean(const DeviceLocale& device);
AppLanguage currencyLanguage(const CurrencyConfig& currency);

}  // namespace brumelo
