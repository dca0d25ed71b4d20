#pragma once
// Puts back the interface language and Qt's default locale in force when it was made, for tests
// that change them or that build the root view, which sets them for the whole process. A language
// that still followed the device is put back as the language it had come to.
#include <QLocale>

#include "l10n/app_localizations.h"

namespace brumelo::test {

class ScopedAppLanguage {
 public:
  ScopedAppLanguage() : language_(AppLocalizations::active().languageCode()) {}
  ~ScopedAppLanguage() {
    AppLocalizations::setActive(QLocale(language_));
    QLocale::setDefault(defaultLocale_);
  }
  ScopedAppLanguage(const ScopedAppLanguage&) = delete;
  ScopedAppLanguage& operator=(const ScopedAppLanguage&) = delete;

 private:
  QString language_;
  QLocale defaultLocale_;
};

}  // namespace brumelo::test
