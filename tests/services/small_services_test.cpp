// Device id, usage configuration, analytics buckets and crash reporting.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/error.h"
#include "core/preference_store.h"
#include "services/analytics_service.h"
#include "services/app_config_service.h"
#include "services/crash_reporting_service.h"
#include "services/device_id_service.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

// Each test gets a folder of its own, so no id is carried over from another test.
class DeviceIdServiceTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path() const { return dir.filePath("prefs.json"); }
};

TEST_F(DeviceIdServiceTest, IdIsCreatedOnceAndKept) {
  auto store = std::make_shared<PreferenceStore>(path());
  DeviceIdService service(store);
  const QString id = service.getDeviceId();
  // The form of a random UUID: the third group starts with the version digit 4, the fourth with 8,
  // 9, a or b.
  static const QRegularExpression uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  EXPECT_TRUE(uuid.match(id).hasMatch()) << id.toStdString();
  EXPECT_EQ(store->getString("device_id"), id);

  store->setString("device_id", "changed behind its back");
  EXPECT_EQ(service.getDeviceId(), id);  // held in memory, the store is not read again

  // A later process reads the stored value.
  DeviceIdService later(std::make_shared<PreferenceStore>(path()));
  EXPECT_EQ(later.getDeviceId(), "changed behind its back");
}

TEST_F(DeviceIdServiceTest, AFailedWriteReachesTheCallerAndTheIdIsKept) {
  // A plain file stands where the store's path needs a folder, so writing the preferences must
  // fail.
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  DeviceIdService service(std::make_shared<PreferenceStore>(dir.filePath("not-a-folder/prefs.json")));
  // The id is already made and held when the write fails, which is why the next call can return it
  // without throwing.
  EXPECT_THROW(service.getDeviceId(), AppException);
  const QString id = service.getDeviceId();  // from memory: no second write, no second id
  // 32 hex digits and 4 hyphens.
  EXPECT_EQ(id.size(), 36);
  EXPECT_EQ(service.getDeviceId(), id);
}

TEST(AppConfigServiceTest, RateLimitFlagComesFromTheCache) {
  QTemporaryDir dir;
  auto store = std::make_shared<PreferenceStore>(dir.filePath("p.json"));
  // The clock, device id and rpc are left empty: initFromCache() works from the store alone.
  AppConfigService config({store, {}, {}, {}});
  config.initFromCache();
  // A store without the key reads as false.
  EXPECT_FALSE(config.rateLimitEnabled());
  store->setBool("rate_limit_enabled", true);
  config.initFromCache();
  EXPECT_TRUE(config.rateLimitEnabled());
}

TEST(AnalyticsServiceTest, AmountBucketsHaveInclusiveUpperBounds) {
  // An amount on a bound belongs to the lower bucket: 1000 is still "0-1k" and 1001 is the first
  // of "1k-5k". Zero and negative amounts share "0".
  const std::pair<qint64, const char*> cases[] = {
      {-5, "0"},
      {0, "0"},
      {1, "0-1k"},
      {1000, "0-1k"},
      {1001, "1k-5k"},
      {5000, "1k-5k"},
      {10000, "5k-10k"},
      {30000, "10k-30k"},
      {50000, "30k-50k"},
      {100000, "50k-100k"},
      {300000, "100k-300k"},
      {500000, "300k-500k"},
      {500001, "500k+"},
  };
  for (const auto& [amount, bucket] : cases) EXPECT_EQ(AnalyticsService::amountBucket(amount), bucket) << amount;
}

TEST(AnalyticsServiceTest, EventsGoNowhereWithoutAReporter) {
  test::LogCapture log;
  AnalyticsService analytics;
  analytics.logExpenseSaved(1500, "food", false, true, false, "manual", false, true);
  analytics.logUiClick("stats", "main");
  EXPECT_TRUE(log.lines().isEmpty());

  QVariantMap seen;
  // The reporter writes to a local by reference, so it is removed again before the checks.
  analytics.setReporter([&](const QString&, const QVariantMap& p) { seen = p; });
  analytics.logBudgetSet(1000, 600000);
  analytics.setReporter(nullptr);
  // 1000 falls on the inclusive bound of the first bucket, and 600000 lies above the last bound of
  // 500000.
  EXPECT_EQ(seen.value("budget_bucket"), "0-1k");
  EXPECT_EQ(seen.value("income_bucket"), "500k+");
}

TEST(CrashReportingServiceTest, EachRecordingLogsOneLineAndReturns) {
  test::LogCapture log;
  CrashReportingService crashes;
  crashes.recordFailure("dashboard", std::make_exception_ptr(std::runtime_error("x")));
  // An empty exception pointer must be accepted too. Rethrowing a null one is undefined behaviour,
  // so it cannot be handled like the first.
  crashes.recordFailure("dashboard", {});
  EXPECT_EQ(log.count("[CrashReporting] Failed to record failure: "), 2);
}

}  // namespace
}  // namespace brumelo
