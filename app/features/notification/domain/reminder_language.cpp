/*
 * Picks one of the app's three languages from the device's language code or from a currency, with
 * Korean as the fallback of both.
 */
#include "features/notification/domain/reminder_language.h"

#include <QLocale>

#include "core/error.h"

namespace brumelo {

AppLanguage deviceLanguageOrKorean(const DeviceLocale& device) {
  const QString code = device.languageCode();
  if (code.isEmpty()) return AppLanguage::ko;
  try {
    return lookupAppLocalizations(QLocale(code)).language();
  } catch (const AppException&) {
    // Only an AppException from the lookup leads to Korean; another exception goes on to the
    // caller.
    return AppLanguage::ko;
  }
}

AppLanguage currencyLanguage(const CurrencyConfig& currency) {
  switch (currency.kind()) {
    case CurrencyKind::usd:
      return AppLanguage::en;
    case CurrencyKind::jpy:
      return AppLanguage::ja;
    case CurrencyKind::krw:
      // Leaves the switch so that won and a value outside the enumerators share the return below.
      break;
  }
  return AppLanguage::ko;
}

}  // namespace brumelo
