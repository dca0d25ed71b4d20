#pragma once
// The seven categories a new database file starts with, named in the computer's language.
#include <QString>
#include <vector>

namespace brumelo {

class Database;

struct DefaultCategory {
  const char* id;
  QString name;
  const char* emoji;  // the icon name
  int sortOrder;
  bool isDefault;
};

// The Korean list for "ko", the Japanese for "ja", the English for any other code.
const std::vector<DefaultCategory>& defaultCategoriesForLanguage(const QString& languageCode);

// Inserts the list of `languageCode` into `categories`, in list order, one plain insert each.
void insertCategoriesForLanguage(Database& db, const QString& languageCode);

// "ko", "ja" or "en" from a locale name such as "ko_KR.UTF-8": the text before the first "_",
// then before the first "."; anything else gives "en".
QString languageCodeFromLocaleName(const QString& localeName);

// The platform's locale name (LC_ALL, LC_MESSAGES or LANG as the C library sees them, else Qt's
// system locale).
QString platformLocaleName();

}  // namespace brumelo
