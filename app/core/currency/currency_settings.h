#pragma once
// The stored currency choice. "selected_currency" holds "KRW", "JPY" or "USD"; without it no
// currency has been chosen yet and the one detected from the computer is shown (not stored).
#include <QString>

#include "core/currency/currency_config.h"

namespace brumelo {

class PreferenceStore;

inline constexpr auto kSelectedCurrencyKey = "selected_currency";

// Stores `code` under "selected_currency". Refreshes nothing: whoever holds the current
// configuration reads it again afterwards.
void saveCurrencySelection(PreferenceStore& store, const QString& code);

// The stored currency (CurrencyConfig::fromCode), else the one detected from the computer.
CurrencyConfig currencyConfigFromStore(const PreferenceStore& store);

// True when the language of the computer's current locale is not Korean; the More tab offers the
// currency setting only then.
bool showCurrencySelection();

}  // namespace brumelo
