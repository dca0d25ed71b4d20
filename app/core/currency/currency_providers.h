#pragma once
// The display currency for screens:
//   const CurrencyFormatter formatter = container.read(currencyFormatterProvider);
//   amountLabel->setText(formatter.format(amount));
// A screen that watches currencyFormatterProvider redraws when the currency changes; the
// currency settings screen invalidates currencyConfigProvider after saveCurrencySelection.
#include "core/currency/currency_config.h"
#include "core/currency/currency_formatter.h"
#include "core/currency/currency_settings.h"
#include "core/providers/provider.h"
#include "core/providers/shared_preferences_provider.h"

namespace brumelo {

// The stored "selected_currency", else the currency detected from the computer (not stored).
inline const Provider<CurrencyConfig> currencyConfigProvider{
    "currencyConfigProvider", [](Ref& ref) {
      return currencyConfigFromStore(*ref.watch(sharedPreferencesProvider), ref.watch(deviceLocaleProvider));
    }};

// A formatter for the current currency, rebuilt whenever it changes.
inline const Provider<CurrencyFormatter> currencyFormatterProvider{
    "currencyFormatterProvider", [](Ref& ref) { return CurrencyFormatter(ref.watch(currencyConfigProvider)); }};

// True when the computer's language is not Korean: the More tab offers the currency setting then.
inline const Provider<bool> showCurrencySelectionProvider{
    "showCurrencySelectionProvider", [](Ref& ref) { return showCurrencySelection(ref.watch(deviceLocaleProvider)); }};

}  // namespace brumelo
