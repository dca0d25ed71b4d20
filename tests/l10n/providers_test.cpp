/*
 * Checks how locale and currency providers combine the overridden preference store and device
 * locale. A container keeps a computed value until it is invalidated, so writing to the store
 * changes nothing by itself. Invalidating the currency config also refreshes the formatter built
 * on it and notifies its listeners.
 */
#include <gtest/gtest.h>

#include "core/currency/currency_providers.h"
#include "core/preference_store.h"
#include "l10n/app_locale_provider.h"
#include "support/temp_folder.h"

namespace brumelo {
namespace {

class CurrencyProvidersTest : public ::testing::Test {
 protected:
  test::TempAppSupport support_;
  // A container over the store on a computer with the locale `device`.
  std::unique_ptr<ProviderContainer> onDevice(DeviceLocale device) {
    // The container shares `store_` with the test, so a value the test writes is there when a
    // provider is next computed.
    return std::make_unique<ProviderContainer>(
        std::vector<Override>{sharedPreferencesProvider.overrideWithValue(store_),
                              deviceLocaleProvider.overrideWithValue(std::move(device))});
  }

  std::shared_ptr<PreferenceStore> store_ = std::make_shared<PreferenceStore>(support_.filePath("prefs.json"));
};

TEST_F(CurrencyProvidersTest, FormatterFollowsTheSavedCurrencyAfterInvalidation) {
  const std::unique_ptr<ProviderContainer> owner = onDevice({"ja_JP.UTF-8", {"ja-JP"}});
  ProviderContainer& container = *owner;
  std::vector<QString> shown;
  // The final `true` asks for a call with the current value at once, which is why `shown` starts
  // with the yen text before anything has changed.
  auto subscription = container.listen(
      currencyFormatterProvider,
      [&](const CurrencyFormatter*, const CurrencyFormatter& next) { shown.push_back(next.format(1500)); }, true);
  EXPECT_EQ(container.read(currencyConfigProvider), JpyConfig());  // detected, not stored
  EXPECT_FALSE(store_->containsKey(kSelectedCurrencyKey));

  saveCurrencySelection(*store_, "USD");
  EXPECT_EQ(container.read(currencyFormatterProvider).format(1500), "1,500円");  // nothing refreshed yet
  // Only the config is invalidated; the formatter read next shows dollars because it depends on
  // it.
  container.invalidate(currencyConfigProvider);
  EXPECT_EQ(container.read(currencyFormatterProvider).format(1500), "$1,500");
  EXPECT_EQ(shown, (std::vector<QString>{"1,500円", "$1,500"}));
}

TEST_F(CurrencyProvidersTest, LocaleAndCurrencyEntryFromStoreAndDevice) {
  const std::unique_ptr<ProviderContainer> owner = onDevice({"fr_FR", {"fr-FR"}});
  ProviderContainer& container = *owner;
  EXPECT_EQ(container.read(appLocaleProvider).name(), "en_US");
  EXPECT_TRUE(container.read(showCurrencySelectionProvider));

  store_->setString(kSelectedLanguageKey, "ja");
  // The locale was already read as en_US and kept, so the stored "ja" takes effect only after
  // this.
  container.invalidate(appLocaleProvider);
  EXPECT_EQ(container.read(appLocaleProvider).name(), "ja_JP");
}

TEST(CurrencyProvidersWithoutStoreTest, ReadingWithoutThePreferenceStoreFails) {
  // No overrides are given, so reading the currency config reaches the store provider's default,
  // which throws.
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
