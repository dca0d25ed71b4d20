/*
 * Saves the chosen currency code and reads it back, falling back to detection.
 */
#include "core/currency/currency_settings.h"

#include "core/currency/currency_detection.h"
#include "core/preference_store.h"

namespace brumelo {

void saveCurrencySelection(PreferenceStore& store, const QString& code) {
  store.setString(QString::fromLatin1(kSelectedCurrencyKey), code);
}

CurrencyConfig currencyConfigFromStore(const PreferenceStore& store, const DeviceLocale& device) {
  const auto stored = store.getString(QString::fromLatin1(kSelectedCurrencyKey));
  // Detection runs only when nothing is stored; a stored code that fromCode doesn't recognise
  // gives won instead.
  return stored ? CurrencyConfig::fromCode(*stored) : detectCurrency(device);
}

bool showCurrencySelection(const DeviceLocale& device) { return device.languageCode() != u"ko"; }

}  // namespace brumelo
