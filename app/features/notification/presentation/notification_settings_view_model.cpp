/*
 * Keeps three things in step for the notification switches: the observable state, the stored
 * settings and the reminder services. The constructor fills the state from the store; an accepted
 * switch then goes through updateSettings before its reminder is scheduled or cancelled. The
 * coroutines may outlive the model, so they take what they need from it before they wait, and the
 * master toggle checks its alive watch before it touches the model again.
 */
#include "features/notification/presentation/notification_settings_view_model.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/provider_container.h"
#include "data/data_providers.h"
#include "features/notification/data/notification_settings_data_source.h"
#include "features/notification/domain/notification_service.h"
#include "features/notification/domain/reminder_providers.h"

namespace brumelo {

// An empty optional means "keep", which lets a caller pass false for loading and still be told
// apart from one that passes nothing.
NotificationSettingsUiState NotificationSettingsUiState::copyWith(std::optional<NotificationSettings> newSettings,
                                                                  std::optional<bool> loading,
                                                                  std::optional<QString> message) const {
  NotificationSettingsUiState copy = *this;
  if (newSettings) copy.settings = *newSettings;
  if (loading) copy.isLoading = *loading;
  // Assigned without a test, unlike the two above: after a failed load, the next switch calls
  // copyWith(settings) and the load message disappears.
  copy.errorMessage = std::move(message);
  return copy;
}

std::shared_ptr<NotificationSettingsViewModel> makeNotificationSettingsViewModel(ProviderContainer& container) {
  return std::make_shared<NotificationSettingsViewModel>(NotificationSettingsViewModel::Services{
      .settings = std::make_shared<NotificationSettingsDataSourceImpl>(container.read(expenseDatabaseProvider)),
      .notifications = container.read(notificationServiceProvider),
      .evening = container.read(challengeEncouragementServiceProvider),
      .scheduled = container.read(scheduledReminderServiceProvider),
      .morning = container.read(morningReminderServiceProvider),
  });
}

// The state starts from the defaults with isLoading true. load() runs in the body because it needs
// services_, so services.settings must not be null.
NotificationSettingsViewModel::NotificationSettingsViewModel(Services services)
    : StateHolder<NotificationSettingsUiState>(NotificationSettingsUiState{}), services_(std::move(services)) {
  load();
}

void NotificationSettingsViewModel::load() {
  try {
    setState(state().copyWith(services_.settings->getSettings(), false));
  } catch (...) {
    logWarning(lcNotification(), QStringLiteral("[NotificationSettingsViewModel] Failed to load settings: ") +
                                     errorText(std::current_exception()));
    // The settings already in the state, here the defaults, stay in use; loading ends as well, so
    // a failed read does not leave the state loading forever.
    setState(state().copyWith(std::nullopt, false, QString::fromUtf8(kLoadFailedMessage)));
  }
}

// The catch keeps a failed save from reaching the toggles: they go on to schedule or cancel by the
// new value, which also stays in the state.
void NotificationSettingsViewModel::updateSettings(const NotificationSettings& settings) {
  setState(state().copyWith(settings));
  try {
    services_.settings->updateSettings(settings);
  } catch (...) {
    logWarning(lcNotification(), QStringLiteral("[NotificationSettingsViewModel] Failed to save settings: ") +
                                     errorText(std::current_exception()));
    setState(state().copyWith(std::nullopt, std::nullopt, QString::fromUtf8(kSaveFailedMessage)));
  }
}

QCoro::Task<> NotificationSettingsViewModel::toggleMasterEnabled(bool value) {
  // Taken before the wait, since afterwards `this` may be gone and could not be asked.
  const auto alive = aliveWatch();
  const std::shared_ptr<NotificationService> notifications = services_.notifications;
  if (value) {
    const bool granted = co_await notifications->requestPermission();
    if (expired(alive)) co_return;
    if (!granted) {
      logWarning(lcNotification(), QStringLiteral("[NotificationSettings] Permission denied, notification disabled"));
      // Only the message changes; masterEnabled keeps its old value and nothing is stored.
      setState(state().copyWith(std::nullopt, std::nullopt, QString::fromUtf8(kPermissionNeededMessage)));
      co_return;
    }
  }
  // Built after the permission answer, so a reminder switch changed during the wait is not
  // overwritten with an older value.
  NotificationSettings settings = state().settings.copyWith({.masterEnabled = value});
  updateSettings(settings);
  // Only masterEnabled was changed, so the reminder switches survive a switch-off: with weekly on,
  // master off cancels everything, and master on again schedules weekly from the kept value.
  if (value) {
    co_await rescheduleAll(std::move(settings));
  } else {
    co_await notifications->cancelAllNotifications();
  }
}

QCoro::Task<> NotificationSettingsViewModel::toggleBudgetWarning(bool value) {
  updateSettings(state().settings.copyWith({.budgetWarningEnabled = value}));
  const std::shared_ptr<MorningReminderService> morning = services_.morning;
  const std::shared_ptr<NotificationService> notifications = services_.notifications;
  // Being switched on is not enough: with value true and the master off, the choice is stored but
  // the cancel branch runs. The reminder is scheduled later, by rescheduleAll, when the master
  // goes on.
  if (value && state().settings.masterEnabled) {
    co_await morning->scheduleMorningReminder();
  } else {
    co_await morning->cancelMorningReminder();
    co_await notifications->cancelNotificationsByType(NotificationType::budgetWarning);
  }
}

QCoro::Task<> NotificationSettingsViewModel::toggleChallengeEncouragement(bool value) {
  updateSettings(state().settings.copyWith({.challengeEncouragementEnabled = value}));
  // The local pointer keeps the service alive through the wait, even if the model is destroyed
  // meanwhile.
  const std::shared_ptr<ChallengeEncouragementService> evening = services_.evening;
  if (value && state().settings.masterEnabled) {
    co_await evening->scheduleDailyEncouragement();
  } else {
    co_await evening->cancelDailyEncouragement();
  }
}

QCoro::Task<> NotificationSettingsViewModel::toggleWeeklyReminder(bool value) {
  updateSettings(state().settings.copyWith({.weeklyReminderEnabled = value}));
  const std::shared_ptr<ScheduledReminderService> scheduled = services_.scheduled;
  if (value && state().settings.masterEnabled) {
    co_await scheduled->scheduleWeeklyReminder();
  } else {
    co_await scheduled->cancelWeeklyReminder();
  }
}

QCoro::Task<> NotificationSettingsViewModel::toggleMonthlyReminder(bool value) {
  const NotificationSettings settings = state().settings.copyWith({.monthlyReminderEnabled = value});
  updateSettings(settings);
  const std::shared_ptr<ScheduledReminderService> scheduled = services_.scheduled;
  // Uses the local copy for the master test and for the hour and minute, so the time passed on
  // belongs to the same settings that were just stored.
  if (value && settings.masterEnabled) {
    co_await scheduled->scheduleMonthlyReminder(settings.monthlyReminderHour, settings.monthlyReminderMinute);
  } else {
    co_await scheduled->cancelMonthlyReminder();
  }
}

// Hands the answer to the caller and leaves state and store alone, so a refusal sets no message
// here, unlike in toggleMasterEnabled.
QCoro::Task<bool> NotificationSettingsViewModel::requestPermission() {
  const std::shared_ptr<NotificationService> notifications = services_.notifications;
  const bool granted = co_await notifications->requestPermission();
  co_return granted;
}

QCoro::Task<> NotificationSettingsViewModel::rescheduleNotificationsAfterPermissionGranted() {
  if (!state().settings.masterEnabled) co_return;
  // rescheduleAll takes its settings by value, so its frame owns a copy and later state changes do
  // not affect a run in progress.
  co_await rescheduleAll(state().settings);
}

// The services are held by this frame, so the steps go on even when the model is gone meanwhile.
QCoro::Task<> NotificationSettingsViewModel::rescheduleAll(NotificationSettings settings) {
  const Services services = services_;
  // The steps run one after another, so an exception from one leaves the later reminders untried.
  if (settings.budgetWarningEnabled) co_await services.morning->scheduleMorningReminder();
  if (settings.challengeEncouragementEnabled) co_await services.evening->scheduleDailyEncouragement();
  if (settings.weeklyReminderEnabled) co_await services.scheduled->scheduleWeeklyReminder();
  if (settings.monthlyReminderEnabled) {
    co_await services.scheduled->scheduleMonthlyReminder(settings.monthlyReminderHour, settings.monthlyReminderMinute);
  }
}

}  // namespace brumelo
