#include "features/main/domain/desktop_startup.h"

#include "core/backend/backend_client.h"
#include "core/backend/backend_config.h"
#include "core/currency/currency_detection.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/preference_store.h"
#include "core/time_text.h"
#include "data/database_helper.h"
#include "data/category_budget_history_data_source.h"
#include "services/app_config_service.h"
#include "services/category_service.h"
#include "services/device_id_service.h"

namespace brumelo {

StartupOptions defaultStartupOptions() {
  StartupOptions options;
  options.openPreferences = [] { return PreferenceStore::openDefault(); };
  options.initializeBackend = [](std::shared_ptr<PreferenceStore> preferences) -> QCoro::Task<> {
    BackendClient::Options clientOptions;
    clientOptions.preferences = std::move(preferences);
    co_await BackendClient::initialize(BackendConfig::fromBuildAndEnvironment(), std::move(clientOptions));
  };
  options.detectCurrency = [] { return detectCurrencyFromDevice(); };
  return options;
}

void migrateCategoryBudgetHistory(CategoryService& categoryService) {
  try {
    CategoryBudgetHistoryDataSource dataSource(DatabaseHelper::instance());
    const QDateTime baseline(QDate(2020, 1, 1), QTime(0, 0, 0));
    if (dataSource.hasAnyHistory()) {
      const std::optional<QDateTime> oldest = dataSource.getOldestHistoryDate();
      if (oldest && *oldest > baseline) {
        dataSource.updateAllDatesTo(baseline);
        logLine(lcDesktopMigration(), QStringLiteral("[Desktop Migration] Category budget history dates fixed to 2020-01-01"));
      }
      return;
    }
    for (const Category& category : categoryService.getCategories()) {
      if (!category.budgetAmount || *category.budgetAmount < 1) continue;
      CategoryBudgetHistoryEntity entry;
      entry.categoryId = category.id;
      entry.budgetAmount = category.budgetAmount;
      entry.createdAt = baseline;
      dataSource.save(entry);
    }
    logLine(lcDesktopMigration(), QStringLiteral("[Desktop Migration] Category budget history initialized"));
  } catch (...) {
    logLine(lcDesktopMigration(), QStringLiteral("[Desktop Migration] Category budget history migration failed: ") +
            errorText(std::current_exception()));
  }
}

void applyFirstLaunchSettings(PreferenceStore& preferences, const QDateTime& now, const CurrencyConfig& detected) {
  if (preferences.getBool(QStringLiteral("onboarding_completed")) == true) return;
  preferences.setBool(QStringLiteral("onboarding_completed"), true);
  preferences.setString(QStringLiteral("onboarding_completed_date"), formatTimeText(now));
  logLine(lcDesktop(), QStringLiteral("[Desktop] First launch currency detected: ") + detected.code());
  QString code = QStringLiteral("KRW");
  if (detected.kind() == CurrencyKind::usd) code = QStringLiteral("USD");
  if (detected.kind() == CurrencyKind::jpy) code = QStringLiteral("JPY");
  preferences.setString(QStringLiteral("selected_currency"), code);
}

QCoro::Task<std::shared_ptr<PreferenceStore>> prepareApplication(StartupOptions options) {
  std::shared_ptr<PreferenceStore> preferences = options.openPreferences();
  // Backend client: a kept session is set before this completes; its renewal runs on its own.
  if (options.initializeBackend) co_await options.initializeBackend(preferences);
  // Locale data for dates: Qt carries Korean, Japanese and English with it; nothing to load.
  CategoryService& categoryService = CategoryService::getInstance();  // first database open
  migrateCategoryBudgetHistory(categoryService);
  DatabaseHelper::instance().ensureRequiredColumns();
  DeviceIdService::instance().setPreferenceStore(preferences);
  DeviceIdService::instance().getDeviceId();
  AppConfigService::instance().setPreferenceStore(preferences);
  AppConfigService::instance().initFromCache();
  applyFirstLaunchSettings(*preferences, options.clock(), options.detectCurrency());
  co_return preferences;
}

}  // namespace brumelo
