/*
 * Picks one of a text's three strings by language. Only the language of an AppLocalizations
 * matters here, and English is what remains after Korean and Japanese.
 */
#include "l10n/texts.h"

namespace brumelo {

QString Texts::in(const AppLocalizations& localizations) const { return in(localizations.language()); }

QString Texts::in(AppLanguage language) const {
  switch (language) {
    case AppLanguage::ko:
      return ko;
    case AppLanguage::ja:
      return ja;
    case AppLanguage::en:
      break;
  }
  return en;
}

QString tr3(const QString& ko, const QString& ja, const QString& en) {
  return Texts{ko, ja, en}.in(AppLocalizations::active());
}

}  // namespace brumelo
