/*
 * Exercises the path from a device locale or stored code to a currency, and from an amount to its
 * text and back into an input field. The table tests run on plain values and share nothing. The
 * settings test works on a preference store in a temporary folder, and its steps build on one
 * another because each save changes what the next read returns. The last two tests send key events
 * to a real `QLineEdit`, so they need a running `QApplication`.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <limits>

#include "core/currency/currency_detection.h"
#include "core/currency/currency_formatter.h"
#include "core/currency/currency_settings.h"
#include "core/currency/thousands_separator_input_formatter.h"
#include "core/preference_store.h"
#include "support/temp_folder.h"

namespace brumelo {
namespace {

// The two ends of the 64-bit range. `kMin` is one further from zero than `kMax`, so negating it
// overflows a `qint64`; that makes it the case a simple absolute value would get wrong.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

struct FormatCase {
  CurrencyConfig config;
  qint64 amount;
  QString expected;
};

// The formatter drops the sign: -5000 won comes out as "5,000원". Code that must show a minus has
// to add it itself.
TEST(CurrencyFormatterTest, FormatsMagnitudeGroupedWithSymbolInEachCurrency) {
  const std::vector<FormatCase> cases = {
      {KrwConfig(), 0, "0원"},
      {JpyConfig(), 0, "0円"},
      {UsdConfig(), 0, "$0"},
      {KrwConfig(), 1500, "1,500원"},
      {JpyConfig(), 1500, "1,500円"},
      {UsdConfig(), 1500, "$1,500"},
      {KrwConfig(), 999, "999원"},
      {UsdConfig(), 1234567, "$1,234,567"},
      {KrwConfig(), -5000, "5,000원"},
      {JpyConfig(), -1234567, "1,234,567円"},
      {UsdConfig(), -1, "$1"},
      {KrwConfig(), kMax, "9,223,372,036,854,775,807원"},
      {JpyConfig(), kMax, "9,223,372,036,854,775,807円"},
      {UsdConfig(), kMax, "$9,223,372,036,854,775,807"},
      // The most negative amount has no positive counterpart in 64 bits; its magnitude is shown.
      {KrwConfig(), kMin, "9,223,372,036,854,775,808원"},
      {UsdConfig(), kMin, "$9,223,372,036,854,775,808"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(CurrencyFormatter(c.config).format(c.amount), c.expected)
        << c.config.code().toStdString() << " " << c.amount;
  }
}

TEST(CurrencyFormatterTest, SymbolFollowsCurrency) {
  EXPECT_EQ(CurrencyFormatter(KrwConfig()).symbol(), "원");
  EXPECT_EQ(CurrencyFormatter(JpyConfig()).symbol(), "円");
  EXPECT_EQ(CurrencyFormatter(UsdConfig()).symbol(), "$");
}

// Matching is case-sensitive and has no failure result: "usd" and "EUR" both fall back to won.
// Callers cannot tell a fallback from a real "KRW", since the returned config carries the code KRW
// and not the one asked for.
TEST(CurrencyConfigTest, FromCodeKnowsOnlyExactUpperCaseCodes) {
  EXPECT_EQ(CurrencyConfig::fromCode("JPY"), JpyConfig());
  EXPECT_EQ(CurrencyConfig::fromCode("USD"), UsdConfig());
  EXPECT_EQ(CurrencyConfig::fromCode("KRW"), KrwConfig());
  EXPECT_EQ(CurrencyConfig::fromCode("usd"), KrwConfig());
  EXPECT_EQ(CurrencyConfig::fromCode(""), KrwConfig());
  EXPECT_EQ(CurrencyConfig::fromCode("EUR").code(), "KRW");
}

TEST(CurrencyConfigTest, DatePatternsInTheirOwnLocale) {
  // This date is a Sunday, which fixes the weekday text as 일, 日 and Sun. April also shows that the
  // month number is written without a leading zero.
  const QDate sunday(2026, 4, 12);
  EXPECT_EQ(KrwConfig().formatDateWithDay(sunday), "4월 12일 (일)");
  EXPECT_EQ(JpyConfig().formatDateWithDay(sunday), "4月12日(日)");
  EXPECT_EQ(UsdConfig().formatDateWithDay(sunday), "Apr 12 (Sun)");
  EXPECT_EQ(KrwConfig().formatMonthYear(sunday), "2026년 4월");
  EXPECT_EQ(JpyConfig().formatMonthYear(sunday), "2026年4月");
  EXPECT_EQ(UsdConfig().formatMonthYear(sunday), "April 2026");
}

struct DetectionCase {
  const char* name;
  DeviceLocale locale;
  CurrencyKind expected;
};

// The order under test is the country in the locale name, then the countries of the preferences in
// turn, then the languages, then dollars. For "en_US" with {"en-KR", "ja"}, US does not end the
// search, so KR from the first preference gives won before the language "ja" is looked at.
TEST(CurrencyDetectionTest, CountriesBeforeLanguagesFirstMatchWins) {
  const std::vector<DetectionCase> cases = {
      {"locale name with encoding", {"ja_JP.UTF-8", {}}, CurrencyKind::jpy},
      {"locale name wins over preferences", {"ko_KR", {"ja-JP"}}, CurrencyKind::krw},
      {"hyphenated name gives no country; preference country", {"ko-KR", {"ko-KR"}}, CurrencyKind::krw},
      {"no match anywhere", {"en_GB", {"en-GB", "fr-FR"}}, CurrencyKind::usd},
      {"country of a later preference before any language", {"en_US", {"en-KR", "ja"}}, CurrencyKind::krw},
      {"language when no country matches", {"C", {"ja", "en-US"}}, CurrencyKind::jpy},
      {"script subtag skipped", {"C", {"zh-Hant-TW", "ko-Kore-KR"}}, CurrencyKind::krw},
      {"nothing known", {"", {}}, CurrencyKind::usd},
  };
  for (const DetectionCase& c : cases) {
    EXPECT_EQ(detectCurrency(c.locale).kind(), c.expected) << c.name;
  }
}

// Only an underscore introduces the country here: "ko_KR.UTF-8" loses its encoding and gives "KR",
// "ja_jp" is raised to "JP", but "ko-KR" gives no country.
TEST(CurrencyDetectionTest, CountryFromLocaleName) {
  EXPECT_EQ(countryFromLocaleName("ko_KR.UTF-8"), "KR");
  EXPECT_EQ(countryFromLocaleName("ja_jp"), "JP");
  EXPECT_EQ(countryFromLocaleName("ko-KR"), "");
  EXPECT_EQ(countryFromLocaleName("ko"), "");
}

class CurrencySettingsTest : public ::testing::Test {
 protected:
  // Must stay above `store_`: members are initialised in declaration order and the store's path
  // comes from this folder. Destruction runs the other way, so the store goes before the folder.
  test::TempAppSupport support_;
  PreferenceStore store_{support_.filePath("prefs.json")};
};

TEST_F(CurrencySettingsTest, StoredCodeWinsOverDetectionAndNothingIsWrittenByReading) {
  const DeviceLocale device{"ja_JP", {"ja-JP"}};
  EXPECT_EQ(currencyConfigFromStore(store_, device), JpyConfig());
  // The yen above was only detected. Had reading saved it, a later change of device locale could
  // no longer change the currency.
  EXPECT_FALSE(store_.containsKey(kSelectedCurrencyKey));

  saveCurrencySelection(store_, "USD");
  EXPECT_EQ(store_.getString(kSelectedCurrencyKey), "USD");
  EXPECT_EQ(currencyConfigFromStore(store_, device), UsdConfig());

  // An unknown stored code still beats detection: "usd" gives won, although the device alone would
  // give yen.
  saveCurrencySelection(store_, "usd");
  EXPECT_EQ(currencyConfigFromStore(store_, device), KrwConfig());
}

TEST(CurrencySelectionVisibilityTest, ShownUnlessDeviceLanguageIsKorean) {
  EXPECT_FALSE(showCurrencySelection(DeviceLocale{"ko_KR.UTF-8", {}}));
  EXPECT_TRUE(showCurrencySelection(DeviceLocale{"ja_JP", {}}));
  // The language of the locale name decides alone; neither the country KR nor the Korean
  // preference hides the selection.
  EXPECT_TRUE(showCurrencySelection(DeviceLocale{"en-KR", {"ko-KR"}}));
}

TEST(ThousandsSeparatorInputFormatterTest, GroupsDigitsAndPutsCursorAtEnd) {
  const ThousandsSeparatorInputFormatter formatter;
  // Passes a blank old value and a cursor at 0, so the expected cursor positions below can come
  // only from the formatter's own placement at the end of the text.
  const auto edit = [&](const QString& text) { return formatter.formatEditUpdate({}, {text, 0}); };
  EXPECT_EQ(edit(""), (TextEditingValue{"", 0}));
  EXPECT_EQ(edit("a"), (TextEditingValue{"", 0}));
  EXPECT_EQ(edit("1234567"), (TextEditingValue{"1,234,567", 9}));
  // Separators already in the text are dropped along with letters before regrouping, so "1,2a3"
  // becomes the three digits 123, which need no comma.
  EXPECT_EQ(edit("1,2a3"), (TextEditingValue{"123", 3}));
  EXPECT_EQ(edit("007"), (TextEditingValue{"7", 1}));
  // The largest 64-bit amount still fits: 19 digits and 6 commas put the cursor at 25.
  EXPECT_EQ(edit("9223372036854775807"), (TextEditingValue{"9,223,372,036,854,775,807", 25}));
  // One more than the maximum gives "0"; the value is neither clamped nor cut to fewer digits.
  EXPECT_EQ(edit("9223372036854775808"), (TextEditingValue{"0", 1}));
  EXPECT_EQ(edit("1234567890123456789012345"), (TextEditingValue{"0", 1}));
  EXPECT_EQ(edit("١٢٣"), (TextEditingValue{"", 0}));  // only ASCII digits count
}

TEST(ThousandsSeparatorInputFormatterTest, ReformatsFieldOnUserEditsOnly) {
  QLineEdit field;
  ThousandsSeparatorInputFormatter::installOn(&field);
  field.setFocus();
  // Each character arrives as its own key event, so the text is regrouped while typing. The "a"
  // vanishes, and the cursor ends at 6, the length of "12,345".
  QTest::keyClicks(&field, "12a345");
  EXPECT_EQ(field.text(), "12,345");
  EXPECT_EQ(field.cursorPosition(), 6);
  field.setText("99999");  // set by code: left as it is
  EXPECT_EQ(field.text(), "99999");
}

TEST(ThousandsSeparatorInputFormatterTest, TypedDecimalsStopAtTheWholeUnits) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // In "1.5a2" the 5 after the point is ignored, but the letter ends the decimal part, so the 2
  // counts again and the field shows "12".
  for (const Case c : {Case{"12.50", "12"}, Case{"1234.5", "1,234"}, Case{"1.5a2", "12"}}) {
    // A new field for each case keeps decimal input from one case out of the next.
    QLineEdit field;
    ThousandsSeparatorInputFormatter::installOn(&field);
    field.setFocus();
    QTest::keyClicks(&field, QString::fromUtf8(c.typed));
    EXPECT_EQ(field.text(), c.shown) << c.typed;
    field.insert(QStringLiteral("3.5"));  // pasted: refused whole, never read as 35
    EXPECT_EQ(field.text(), c.shown) << c.typed;
  }
}

}  // namespace
}  // namespace brumelo
