#pragma once
// The stored currency choice. "selected_currency" holds "KRW", "JPY" or "USD"; without it no
// currency has been chosen yet and the one detected from the computer is shown (not stored).
#include <QString>

#include "core/currency/currency_config.h"
#include "core/platform/device_locale.h"

namespace brumelo {

class PreferenceStore;

inline constexpr auto kSelectedCurrencyKey = "selected_currency";

// Stores `code` under "selected_currency". Refreshes nothing: whoever holds the current
// configuration reads it again afterwards.
void saveCurrencySelection(PreferenceStore& store, const QString& code);

// The stored currency (CurrencyConfig::fromCode), else the one detected from `device`.
CurrencyConfig currencyConfigFromStore(const PreferenceStore& store, const DeviceLocale& device);

// True when the language of the computer's current locale is not Korean; the More tab offers the
// currency setting only then.
bool showCurrencySelection(const DeviceLocale& device);

}  // namespace brumelo
