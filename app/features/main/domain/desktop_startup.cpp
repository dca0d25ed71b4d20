/*
 * Builds the root container and brings it to the state the first screens rely on. The options
 * supply the preference store and the backend's start; the store goes into the container as an
 * override, and prepareApplication then reads every service from that container. The backend's
 * start and the ledger's opening overlap, and the steps after them run only once both have
 * succeeded. A failed budget history repair is logged and passed over, while other failures reach
 * the caller.
 */
#include "features/main/domain/desktop_startup.h"

#include <exception>
#include <vector>

#include "core/backend/backend_client.h"
#include "core/currency/currency_detection.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/time_text.h"
#include "core/providers/shared_preferences_provider.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "features/sync/data/sync_push_service.h"
#include "data/category_budget_history_data_source.h"
#include "core/async.h"
#include "services/app_config_service.h"
#include "services/category_service.h"
#include "services/device_id_service.h"

namespace brumelo {

StartupOptions defaultStartupOptions() {
  StartupOptions options;
  options.openPreferences = [] { return PreferenceStore::openDefault(); };
  options.initializeBackend = [](ProviderContainer& container) -> QCoro::Task<> {
    // This local shared pointer lives in the coroutine's frame, so the client stays alive while
    // its start is suspended.
    const std::shared_ptr<BackendClient> client = container.read(backendClientProvider);
    co_await client->start();
  };
  return options;
}

std::unique_ptr<ProviderContainer> createRootContainer(std::shared_ptr<PreferenceStore> preferences,
                                                       std::vector<Override> extra) {
  std::vector<Override> overrides{sharedPreferencesProvider.overrideWithValue(std::move(preferences)),
                                  syncPushServiceAsWriteObserver()};
  for (Override& o : extra) overrides.push_back(std::move(o));
  return std::make_unique<ProviderContainer>(std::move(overrides));
}

void migrateCategoryBudgetHistory(ProviderContainer& container) {
  try {
    DatabaseHelper& helper = *container.read(databaseHelperProvider);
    CategoryBudgetHistoryDataSource dataSource(helper);
    const QDateTime baseline(QDate(2020, 1, 1), QTime(0, 0, 0));
    if (dataSource.hasAnyHistory()) {
      const std::optional<QDateTime> oldest = dataSource.getOldestHistoryDate();
      // Only the oldest date decides. With an oldest entry of 2023-05-10 the dates are moved to
      // the baseline; with one at 2020-01-01 or earlier nothing is touched, so a repaired history
      // is not rewritten at the next start.
      if (oldest && *oldest > baseline) {
        dataSource.updateAllDatesTo(baseline);
        logLine(lcDesktopMigration(),
                QStringLiteral("[Desktop Migration] Category budget history dates fixed to 2020-01-01"));
      }
      return;
    }
    // All or nothing: a history seeded halfway would count as present and never be completed.
    Transaction transaction(helper.database());
    for (const Category& category : container.read(categoryServiceProvider)->getCategories()) {
      // A category with no budget or a budget of 0 gets no entry. If that holds for all of them,
      // the history stays empty and the seeding is tried again at the next start.
      if (!category.budgetAmount || *category.budgetAmount < 1) continue;
      CategoryBudgetHistoryEntity entry;
      entry.categoryId = category.id;
      entry.budgetAmount = category.budgetAmount;
      entry.createdAt = baseline;
      dataSource.save(entry);
    }
    transaction.commit();
    logLine(lcDesktopMigration(), QStringLiteral("[Desktop Migration] Category budget history initialized"));
  } catch (...) {
    // The exception ends here, so prepareApplication goes on to the required columns and the
    // device id.
    logLine(lcDesktopMigration(), QStringLiteral("[Desktop Migration] Category budget history migration failed: ") +
                                      errorText(std::current_exception()));
  }
}

bool checkLedgerWritable(ProviderContainer& container) {
  Database& db = container.read(databaseHelperProvider)->database();
  const bool readOnly = db.isReadOnly();
  if (readOnly) {
    qCWarning(lcDesktop, "[Desktop] The ledger cannot be written (read-only file or folder): %s",
              qUtf8Printable(db.path()));
  }
  // Set in both cases, and before the main page is built, since that page reads it once to decide
  // on its notice.
  container.read(ledgerReadOnlyProvider.notifier).setState(readOnly);
  return !readOnly;
}

void applyFirstLaunchSettings(PreferenceStore& preferences, const QDateTime& now, const CurrencyConfig& detected) {
  // A flag that is missing or false counts as a first launch; only a stored true keeps the
  // currency chosen earlier from being overwritten.
  if (preferences.getBool(QStringLiteral("onboarding_completed")) == true) return;
  preferences.setBool(QStringLiteral("onboarding_completed"), true);
  preferences.setString(QStringLiteral("onboarding_completed_date"), formatTimeText(now));
  logLine(lcDesktop(), QStringLiteral("[Desktop] First launch currency detected: ") + detected.code());
  // Won is the fallback for whatever is neither dollar nor yen: a detected EUR is logged as EUR
  // but stored as KRW.
  QString code = QStringLiteral("KRW");
  if (detected.kind() == CurrencyKind::usd) code = QStringLiteral("USD");
  if (detected.kind() == CurrencyKind::jpy) code = QStringLiteral("JPY");
  preferences.setString(QStringLiteral("selected_currency"), code);
}

namespace {

// Takes the pointer by value: the caller doesn't wait, so the coroutine's own copy keeps the
// service alive until the fetch ends.
QCoro::Task<> fetchUsageInBackground(std::shared_ptr<AppConfigService> appConfig) {
  co_await appConfig->fetchCurrentUsage();
}

}  // namespace

// The container is held by reference across suspensions, so it must outlive the returned task.
QCoro::Task<> prepareApplication(ProviderContainer& container, StartupOptions options) {
  // Backend client: a kept session is set before this completes; its renewal runs on its own. The
  // kept session is read from the platform's credential store while the ledger opens.
  std::vector<QCoro::Task<>> backend;
  // A QCoro task runs at once up to its first suspension, so the backend is already starting here.
  // The vector holds one task, or none when the option is empty.
  if (options.initializeBackend) backend.push_back(options.initializeBackend(container));
  // A failure of the ledger waits for the backend's start, whose own failure comes first.
  std::exception_ptr ledgerFailure;
  try {
    // Locale data for dates: Qt carries Korean, Japanese and English with it; nothing to load.
    container.read(categoryServiceProvider)->ensureLoaded();  // first database open
    checkLedgerWritable(container);
    migrateCategoryBudgetHistory(container);
    container.read(databaseHelperProvider)->ensureRequiredColumns();
    container.read(deviceIdServiceProvider)->getDeviceId();
  } catch (...) {
    // Kept rather than thrown on, because leaving now would drop a backend task that may still be
    // using the container.
    ledgerFailure = std::current_exception();
  }
  // If the backend's start throws, the exception leaves from here and a stored ledger failure is
  // not reported.
  for (auto& started : backend) co_await started;
  if (ledgerFailure) std::rethrow_exception(ledgerFailure);
  const std::shared_ptr<AppConfigService> appConfig = container.read(appConfigServiceProvider);
  // The cached configuration is taken in before the fetch begins, so start-up needn't wait for the
  // network.
  appConfig->initFromCache();
  // The usage quota is asked for in the background; only a program with a backend asks.
  if (options.initializeBackend) runGuarded(fetchUsageInBackground(appConfig));
  if (const auto dialogs = container.read(platformServicesProvider)->find<FileDialogService>()) {
    dialogs->keepLastFolderIn(container.read(sharedPreferencesProvider));
  }
  const QDateTime now = container.read(clockProvider)();
  applyFirstLaunchSettings(*container.read(sharedPreferencesProvider), now,
                           detectCurrency(container.read(deviceLocaleProvider)));
}

}  // namespace brumelo
