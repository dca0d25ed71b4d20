/*
 * Checks the starter categories of a new ledger: a locale name is reduced to a language code, and
 * that code picks the names to insert. The ledger behind db() comes already seeded, so a test that
 * wants another set empties the table first. Languages without a set of their own fall back to
 * English.
 */
#include "data/default_categories.h"

#include <gtest/gtest.h>

#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

TEST(DefaultCategoriesTest, LanguageComesFromTheLocaleName) {
  // An underscore or a dot ends the language part; a hyphen does not, so "ko-KR" becomes en.
  const std::pair<const char*, const char*> cases[] = {
      {"ko_KR.UTF-8", "ko"}, {"ja_JP", "ja"}, {"en_US", "en"}, {"ko-KR", "en"},
      {"fr_FR", "en"},       {"k", "en"},     {"", "en"},      {"ja.UTF-8", "ja"},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(languageCodeFromLocaleName(name), code) << name;
}

class DefaultCategoriesDbTest : public test::LedgerTest {};

TEST_F(DefaultCategoriesDbTest, EachLanguageHasItsOwnNamesWithTheSameIds) {
  db().execute("DELETE FROM categories");
  insertCategoriesForLanguage(db(), "ja");
  QStringList names;
  for (const Row& r : db().query("SELECT name FROM categories ORDER BY sortOrder")) names << *r.value("name").text();
  EXPECT_EQ(names, (QStringList{"食費", "カフェ", "交通費", "買い物", "生活費", "医療費", "その他"}));

  db().execute("DELETE FROM categories");
  insertCategoriesForLanguage(db(), "ko");
  const auto other = db().queryFirst("SELECT * FROM categories WHERE id = 'other'");
  EXPECT_EQ(other->value("name").text(), "기타");
  EXPECT_EQ(other->value("emoji").text(), "more_horiz");
  EXPECT_EQ(other->value("sortOrder").integer(), 999);
  EXPECT_TRUE(other->value("budget_amount").isNull());

  EXPECT_EQ(defaultCategoriesForLanguage("de").front().name, "Food");
}

TEST_F(DefaultCategoriesDbTest, ANewFileIsSeededInTheLanguageOfTheLocale) {
  // Has to precede the first db() call, which creates and seeds the ledger.
  qputenv("LC_ALL", "ko_KR.UTF-8");
  EXPECT_EQ(db().queryFirst("SELECT name FROM categories WHERE id = 'food'")->value("name").text(), "식비");
}

TEST_F(DefaultCategoriesDbTest, InsertingTheSeedTwiceFails) {
  // The seeded rows already hold these ids.
  EXPECT_THROW(insertCategoriesForLanguage(db(), "en"), DatabaseException);
}

}  // namespace
}  // namespace brumelo
