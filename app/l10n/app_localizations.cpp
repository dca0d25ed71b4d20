/*
 * Keeps the active interface language as a pointer to one of three constant objects. setActive
 * moves that pointer together with Qt's default locale and Qt's own catalogue. Until it has run,
 * active() works the language out from the device. Lookups go by language alone and return
 * references to the shared objects, so callers own nothing.
 */
#include "l10n/app_localizations.h"

#include "core/error.h"
#include "l10n/app_locale.h"
#include "core/platform/device_locale.h"
#include "l10n/qt_translations.h"

namespace brumelo {
namespace {

const AppLocalizationsKo kKoreanTexts;
const AppLocalizationsJa kJapaneseTexts;
const AppLocalizationsEn kEnglishTexts;

const AppLocalizations*& activeLocalizations() {
  static const AppLocalizations* active = nullptr;
  return active;
}

}  // namespace

QString AppLocalizations::languageCode() const {
  switch (language()) {
    case AppLanguage::ko:
      return QStringLiteral("ko");
    case AppLanguage::ja:
      return QStringLiteral("ja");
    case AppLanguage::en:
      break;
  }
  return QStringLiteral("en");
}

const AppLocalizations& AppLocalizations::active() {
  const AppLocalizations* current = activeLocalizations();
  // The fallback below is not stored, so each call made before setActive asks the device again.
  if (current != nullptr) return *current;
  return lookupAppLocalizations(appLocaleFor(std::nullopt, systemDeviceLocale().languageCode()));
}

void AppLocalizations::setActive(const QLocale& locale) {
  // The lookup goes first: for an unsupported language it throws while the pointer, Qt's default
  // locale and the catalogue are still unchanged. The catalogue goes last because installing one
  // sends LanguageChange events, whose handlers then find the new language in place.
  activeLocalizations() = &lookupAppLocalizations(locale);
  QLocale::setDefault(locale);
  useQtTranslations(activeLocalizations()->languageCode());
}

QList<QLocale> AppLocalizations::supportedLocales() {
  return {QLocale(QLocale::English), QLocale(QLocale::Japanese), QLocale(QLocale::Korean)};
}

bool AppLocalizations::isSupported(const QLocale& locale) {
  const QLocale::Language language = locale.language();
  return language == QLocale::English || language == QLocale::Japanese || language == QLocale::Korean;
}

const AppLocalizations& lookupAppLocalizations(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::English:
      return kEnglishTexts;
    case QLocale::Japanese:
      return kJapaneseTexts;
    case QLocale::Korean:
      return kKoreanTexts;
    default:
      break;
  }
  throw AppException(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                                    "The application supports only en, ja and ko.")
                         .arg(locale.name()));
}

}  // namespace brumelo
