/*
 * Wires up the three reminder services. Each builder watches the notification service, the
 * database behind its settings and the source of its language, so replacing one of these gives a
 * new reminder service. Building the morning or the scheduled service schedules nothing by itself;
 * their schedule methods have to be called for that.
 */
#include "features/notification/domain/reminder_providers.h"

#include "core/currency/currency_providers.h"
#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "features/challenge/domain/streak_tracking_service.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/notification/data/notification_settings_data_source.h"
#include "features/notification/domain/notification_service.h"

namespace brumelo {
namespace {

// Makes a new data source at each call, so the services do not share one. The watch goes through
// the caller's ref and so counts as a dependency of the service being built: a replaced database
// rebuilds that service too.
std::shared_ptr<NotificationSettingsDataSource> settingsSource(Ref& ref) {
  return std::make_shared<NotificationSettingsDataSourceImpl>(ref.watch(expenseDatabaseProvider));
}

}  // namespace

const Provider<std::shared_ptr<MorningReminderService>> morningReminderServiceProvider{
    "morningReminderServiceProvider", [](Ref& ref) {
      return std::make_shared<MorningReminderService>(ref.watch(notificationServiceProvider), settingsSource(ref),
                                                      ref.watch(deviceLocaleProvider));
    }};

const Provider<std::shared_ptr<ScheduledReminderService>> scheduledReminderServiceProvider{
    "scheduledReminderServiceProvider", [](Ref& ref) {
      // The clock is read and not watched, so the service keeps the one it was built with until
      // something else rebuilds it.
      return std::make_shared<ScheduledReminderService>(ref.watch(notificationServiceProvider), settingsSource(ref),
                                                        ref.watch(deviceLocaleProvider), ref.read(clockProvider));
    }};

// Also rebuilt when the streak tracking or the expense repository is replaced, though it uses
// neither.
const Provider<std::shared_ptr<ChallengeEncouragementService>> challengeEncouragementServiceProvider{
    "challengeEncouragementServiceProvider", [](Ref& ref) {
      ref.watch(streakTrackingServiceProvider);
      ref.watch(expenseRepositoryProvider);
      return std::make_shared<ChallengeEncouragementService>(ref.watch(notificationServiceProvider),
                                                             settingsSource(ref), ref.watch(currencyConfigProvider));
    }};

}  // namespace brumelo
