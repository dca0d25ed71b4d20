/*
 * Picks the interface locale: appLocale fetches the stored choice and the device's language, and
 * appLocaleFor decides from these two values alone.
 */
#include "l10n/app_locale.h"

#include "core/preference_store.h"

namespace brumelo {
namespace {

const QLocale kKorean(QLocale::Korean, QLocale::SouthKorea);
const QLocale kJapanese(QLocale::Japanese, QLocale::Japan);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

}  // namespace

QLocale appLocaleFor(const std::optional<QString>& storedLanguage, const QString& deviceLanguageCode) {
  if (storedLanguage) {
    if (*storedLanguage == u"ja") return kJapanese;
    if (*storedLanguage == u"en") return kEnglish;
    // "ko" and any unknown stored text, even an empty one, end here; the device's language counts
    // only when nothing is stored.
    return kKorean;
  }
  if (deviceLanguageCode == u"ko") return kKorean;
  if (deviceLanguageCode == u"ja") return kJapanese;
  return kEnglish;
}

QLocale appLocale(const PreferenceStore& store, const DeviceLocale& device) {
  return appLocaleFor(store.getString(QString::fromLatin1(kSelectedLanguageKey)), device.languageCode());
}

}  // namespace brumelo
