#include <gtest/gtest.h>

#include "core/currency/currency_providers.h"
#include "core/preference_store.h"
#include "device_locale_fixture.h"
#include "l10n/app_locale_provider.h"
#include "support/temp_folder.h"

namespace brumelo {
namespace {

class CurrencyProvidersTest : public ::testing::Test {
 protected:
  test::TempAppSupport support_;
  std::shared_ptr<PreferenceStore> store_ = std::make_shared<PreferenceStore>(support_.filePath("prefs.json"));
  ProviderContainer container_{{sharedPreferencesProvider.overrideWithValue(store_)}};
};

TEST_F(CurrencyProvidersTest, FormatterFollowsTheSavedCurrencyAfterInvalidation) {
  test::ScopedDeviceLocale device({"ja_JP.UTF-8", {"ja-JP"}});
  std::vector<QString> shown;
  auto subscription = container_.listen(
      currencyFormatterProvider,
      [&](const CurrencyFormatter*, const CurrencyFormatter& next) { shown.push_back(next.format(1500)); }, true);
  EXPECT_EQ(container_.read(currencyConfigProvider), JpyConfig());  // detected, not stored
  EXPECT_FALSE(store_->containsKey(kSelectedCurrencyKey));

  saveCurrencySelection(*store_, "USD");
  EXPECT_EQ(container_.read(currencyFormatterProvider).format(1500), "1,500円");  // nothing refreshed yet
  container_.invalidate(currencyConfigProvider);
  EXPECT_EQ(container_.read(currencyFormatterProvider).format(1500), "$1,500");
  EXPECT_EQ(shown, (std::vector<QString>{"1,500円", "$1,500"}));
}

TEST_F(CurrencyProvidersTest, LocaleAndCurrencyEntryFromStoreAndDevice) {
  test::ScopedDeviceLocale device({"fr_FR", {"fr-FR"}});
  EXPECT_EQ(container_.read(appLocaleProvider).name(), "en_US");
  EXPECT_TRUE(container_.read(showCurrencySelectionProvider));

  store_->setString(kSelectedLanguageKey, "ja");
  container_.invalidate(appLocaleProvider);
  EXPECT_EQ(container_.read(appLocaleProvider).name(), "ja_JP");
}

TEST(CurrencyProvidersWithoutStoreTest, ReadingWithoutThePreferenceStoreFails) {
  ProviderContainer container;
  try {
    container.read(currencyConfigProvider);
    FAIL() << "the store must be overridden";
  } catch (const AppException& e) {
    EXPECT_EQ(e.message(), "sharedPreferencesProvider must be overridden");
  }
}

}  // namespace
}  // namespace brumelo
