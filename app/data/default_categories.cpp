/*
 * Turns a locale name into one of three language codes, and a code into a fixed list of categories
 * that can be written as table rows. The locale name comes from the environment first and from Qt
 * only when the environment gives none; a language without a list of its own ends up with the
 * English one.
 */
#include "data/default_categories.h"

#include <QLocale>
#include <QtGlobal>

#include "data/database.h"

namespace brumelo {
namespace {

// The arrays are parallel to `names`, so index i must mean the same category in each of them.
// Index 6 alone gets isDefault, and its order of 999 leaves room for later categories to sort
// before it.
std::vector<DefaultCategory> makeList(const char* const names[7]) {
  static constexpr const char* ids[] = {"food", "cafe", "transport", "shopping", "living", "medical", "other"};
  static constexpr const char* icons[] = {"restaurant", "local_cafe",       "directions_car", "shopping_bag",
                                          "home",       "medical_services", "more_horiz"};
  static constexpr int orders[] = {0, 1, 2, 3, 4, 5, 999};
  std::vector<DefaultCategory> list;
  for (int i = 0; i < 7; ++i) {
    list.push_back({ids[i], QString::fromUtf8(names[i]), icons[i], orders[i], i == 6});
  }
  return list;
}

}  // namespace

// The lists are built on the first call and live as long as the process, so callers may keep the
// reference. The match is exact: "ko_KR" would get the English list.
const std::vector<DefaultCategory>& defaultCategoriesForLanguage(const QString& languageCode) {
  static const char* const ko[] = {"식비", "카페", "교통", "쇼핑", "생활비", "의료", "기타"};
  static const char* const ja[] = {"食費", "カフェ", "交通費", "買い物", "生活費", "医療費", "その他"};
  static const char* const en[] = {"Food", "Cafe", "Transport", "Shopping", "Living", "Medical", "Other"};
  static const auto korean = makeList(ko);
  static const auto japanese = makeList(ja);
  static const auto english = makeList(en);
  if (languageCode == QLatin1String("ko")) return korean;
  if (languageCode == QLatin1String("ja")) return japanese;
  return english;
}

void insertCategoriesForLanguage(Database& db, const QString& languageCode) {
  for (const DefaultCategory& c : defaultCategoriesForLanguage(languageCode)) {
    db.insert(QStringLiteral("categories"), Row{{QStringLiteral("id"), c.id},
                                                {QStringLiteral("name"), c.name},
                                                {QStringLiteral("emoji"), c.emoji},
                                                {QStringLiteral("sortOrder"), c.sortOrder},
                                                {QStringLiteral("isDefault"), c.isDefault ? 1 : 0}});
  }
}

QString languageCodeFromLocaleName(const QString& localeName) {
  // "C.UTF-8" has no "_", so this cut leaves it whole; the next one gives "C", which ends as "en".
  QString code = localeName.section(QLatin1Char('_'), 0, 0);
  code = code.section(QLatin1Char('.'), 0, 0);
  if (code == QLatin1String("ko") || code == QLatin1String("ja") || code == QLatin1String("en")) return code;
  return QStringLiteral("en");
}

QString platformLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    // A variable that is set but empty counts as unset, and the next one is tried.
    if (!value.isEmpty()) return value;
  }
  return QLocale::system().name();
}

}  // namespace brumelo
