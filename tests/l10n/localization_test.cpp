/*
 * Follows the language from its sources to the screen: a stored or device language becomes a
 * locale, the locale selects a localization, and activating it changes the app's texts, the
 * default `QLocale` and Qt's own widget texts. The active language is shared by the whole process,
 * so the tests that switch it use a fixture holding a `ScopedAppLanguage`. Those that create
 * widgets also need a running `QApplication`.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include "core/error.h"
#include "core/preference_store.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "support/scoped_app_language.h"
#include "support/temp_folder.h"

namespace brumelo {
namespace {

class AppLocaleTest : public ::testing::Test {
 protected:
  // Writes the key only when a value is given, because a missing key and an unknown value differ:
  // with nothing stored "fr_FR" gives English, while a stored "fr" gives Korean.
  QLocale localeFor(const std::optional<QString>& stored, const QString& deviceName) {
    if (stored) store_.setString(kSelectedLanguageKey, *stored);
    return appLocale(store_, DeviceLocale{deviceName, {}});
  }

  test::TempAppSupport support_;
  PreferenceStore store_{support_.filePath("prefs.json")};
};

struct LocaleCase {
  std::optional<QString> stored;
  QString deviceName;
  QString expected;
};

TEST_F(AppLocaleTest, StoredLanguageElseDeviceLanguage) {
  const std::vector<LocaleCase> cases = {
      {"ja", "ko_KR", "ja_JP"},  // stored wins over a Korean device
      {"en", "ja_JP", "en_US"},
      {"ko", "en_US", "ko_KR"},
      {"fr", "fr_FR", "ko_KR"},  // an unknown stored value gives Korean
      {"", "ja_JP", "ko_KR"},
      {"JA", "ja_JP", "ko_KR"},
      {std::nullopt, "fr_FR", "en_US"},  // nothing stored: French device gives English
      {std::nullopt, "ko_KR.UTF-8", "ko_KR"},
      {std::nullopt, "ja-JP", "ja_JP"},
      {std::nullopt, "C", "en_US"},
  };
  for (const LocaleCase& c : cases) {
    // Without this, the "JA" stored by an earlier case would still be there for the cases that
    // store nothing, and they would get Korean instead of the device's language.
    store_.clear();
    EXPECT_EQ(localeFor(c.stored, c.deviceName).name(), c.expected)
        << c.stored.value_or("<none>").toStdString() << " / " << c.deviceName.toStdString();
  }
}

TEST_F(AppLocaleTest, ReadingNeverWritesTheLanguage) {
  localeFor(std::nullopt, "ja_JP");
  EXPECT_FALSE(store_.containsKey(kSelectedLanguageKey));
}

TEST(AppLocalizationsTest, LookupByLanguageOnly) {
  EXPECT_EQ(lookupAppLocalizations(QLocale("ko_KR")).language(), AppLanguage::ko);
  EXPECT_EQ(lookupAppLocalizations(QLocale("ja")).language(), AppLanguage::ja);
  EXPECT_EQ(lookupAppLocalizations(QLocale("en_GB")).language(), AppLanguage::en);
  // The pointer form of the cast yields null on a mismatch, so a wrong class shows up as a failed
  // expectation and not as an exception.
  EXPECT_NE(dynamic_cast<const AppLocalizationsJa*>(&lookupAppLocalizations(QLocale("ja_JP"))), nullptr);
  // A try block is used because the message matters too: it must name the rejected locale.
  // `FAIL()` is reached only if the lookup returns normally.
  try {
    lookupAppLocalizations(QLocale("fr_FR"));
    FAIL() << "French is not supported";
  } catch (const AppException& e) {
    EXPECT_TRUE(e.message().contains("fr_FR")) << e.message().toStdString();
  }
}

TEST(AppLocalizationsTest, SupportedLocalesInOrder) {
  QStringList languages;
  for (const QLocale& l : AppLocalizations::supportedLocales()) languages << QLocale::languageToCode(l.language());
  // The list comparison is ordered, so adding or moving a supported language breaks this line.
  EXPECT_EQ(languages, QStringList({"en", "ja", "ko"}));
  EXPECT_TRUE(AppLocalizations::isSupported(QLocale("ko_KR")));
  EXPECT_FALSE(AppLocalizations::isSupported(QLocale("de_DE")));
}

class TextChoiceTest : public ::testing::Test {
 protected:
  test::ScopedAppLanguage language_;
};

TEST_F(TextChoiceTest, ActiveLanguagePicksTheTriplet) {
  // The order is Korean, Japanese, English. The text is picked on each call, so this one object
  // follows the later switches without being rebuilt.
  const Texts title{"지출", "支出", "Expenses"};
  AppLocalizations::setActive(QLocale(QLocale::Korean, QLocale::SouthKorea));
  EXPECT_EQ(title(), "지출");
  EXPECT_EQ(tr3("대시보드", "ダッシュボード", "Dashboard"), "대시보드");
  EXPECT_EQ(QLocale().name(), "ko_KR");
  AppLocalizations::setActive(QLocale(QLocale::Japanese, QLocale::Japan));
  EXPECT_EQ(title(), "支出");
  AppLocalizations::setActive(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(title(), "Expenses");
  // A rejected language must leave the previous one in force, which the next line confirms with
  // the English title.
  EXPECT_THROW(AppLocalizations::setActive(QLocale(QLocale::French)), AppException);
  EXPECT_EQ(title(), "Expenses");
}

TEST_F(TextChoiceTest, QtsOwnTextsFollowTheActiveLanguage) {
  struct Case {
    QLocale locale;
    QString cancel;
    QString undo;  // QLineEdit's context menu
  };
  const Case cases[] = {
      {QLocale(QLocale::Korean, QLocale::SouthKorea), "취소", "실행 취소(&U)"},
      {QLocale(QLocale::Japanese, QLocale::Japan), "キャンセル", "元に戻す(&U)"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "Cancel", "&Undo"},
      {QLocale(QLocale::Korean, QLocale::SouthKorea), "취소", "실행 취소(&U)"},  // a change back replaces it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    // Has to come before the widgets below are made, since they take their texts from the
    // translations in force when they are created.
    AppLocalizations::setActive(c.locale);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.cancel);
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), c.cancel);
    QLineEdit edit;
    // The caller owns the menu that Qt returns here, hence the `unique_ptr`.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    // The action text can carry its shortcut after a tab; only the part before it is compared, as
    // the shortcut varies by platform.
    EXPECT_EQ(menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0), c.undo);
  }
}

TEST_F(TextChoiceTest, WidgetWithItsOwnLocaleScopesItsChildren) {
  AppLocalizations::setActive(QLocale(QLocale::Korean, QLocale::SouthKorea));
  QWidget outer;
  auto* scoped = new QWidget(&outer);
  auto* child = new QWidget(scoped);
  // Qt passes a widget's locale down to its children, so `child` becomes Japanese without a call
  // of its own, while `outer` keeps the Korean default.
  scoped->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
  EXPECT_EQ(tr3(&outer, "가", "あ", "a"), "가");
  EXPECT_EQ(tr3(child, "가", "あ", "a"), "あ");
  EXPECT_EQ(AppLocalizations::of(child).languageCode(), "ja");
}

// Language is lowered and country raised in case, an encoding is cut off and a script such as Hant
// is skipped. A numeric region counts as the country, so "es-419" keeps "419".
TEST(LocaleTagTest, SplitsLanguageAndCountry) {
  EXPECT_EQ(LocaleTag::parse(u"ko-KR"), (LocaleTag{"ko", "KR"}));
  EXPECT_EQ(LocaleTag::parse(u"ja_jp.UTF-8"), (LocaleTag{"ja", "JP"}));
  EXPECT_EQ(LocaleTag::parse(u"zh-Hant-TW"), (LocaleTag{"zh", "TW"}));
  EXPECT_EQ(LocaleTag::parse(u"es-419"), (LocaleTag{"es", "419"}));
  EXPECT_EQ(LocaleTag::parse(u"EN"), (LocaleTag{"en", ""}));
}

}  // namespace
}  // namespace brumelo
