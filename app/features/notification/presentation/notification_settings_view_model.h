#pragma once
// The notification settings screen's model: the stored settings and the five switches. Each
// switch puts its new settings into the state and stores them before it waits for anything, then
// schedules or cancels its reminder. A failed schedule or cancel is not caught: the operation ends
// with it (the screen starts them through runGuarded, which logs it) and the switch keeps its new
// value. The master switch turns on only with the notification permission, which this desktop
// refuses.
#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

#include "core/providers/state_holder.h"
#include "models/notification_settings.h"

namespace brumelo {

class ChallengeEncouragementService;
class MorningReminderService;
class NotificationService;
class NotificationSettingsDataSource;
class ProviderContainer;
class ScheduledReminderService;

struct NotificationSettingsUiState {
  NotificationSettings settings = NotificationSettings::defaults();
  bool isLoading = true;
  std::optional<QString> errorMessage;

  // Settings and isLoading keep their value when not given; the message is the one given, so a
  // change without one clears it.
  NotificationSettingsUiState copyWith(std::optional<NotificationSettings> newSettings = std::nullopt,
                                       std::optional<bool> loading = std::nullopt,
                                       std::optional<QString> message = std::nullopt) const;
  bool operator==(const NotificationSettingsUiState&) const = default;
};

class NotificationSettingsViewModel : public StateHolder<NotificationSettingsUiState> {
 public:
  static constexpr auto kLoadFailedMessage = "설정을 불러오는데 실패했습니다";
  static constexpr auto kPermissionNeededMessage = "알림 권한이 필요합니다. 설정에서 권한을 허용해주세요.";
  static constexpr auto kSaveFailedMessage = "설정을 저장하는데 실패했습니다";

  struct Services {
    std::shared_ptr<NotificationSettingsDataSource> settings;
    std::shared_ptr<NotificationService> notifications;
    std::shared_ptr<ChallengeEncouragementService> evening;
    std::shared_ptr<ScheduledReminderService> scheduled;
    std::shared_ptr<MorningReminderService> morning;
  };

  // Loads at once (the ledger answers synchronously).
  explicit NotificationSettingsViewModel(Services services);

  QCoro::Task<> toggleMasterEnabled(bool value);
  QCoro::Task<> toggleBudgetWarning(bool value);
  QCoro::Task<> toggleChallengeEncouragement(bool value);
  QCoro::Task<> toggleWeeklyReminder(bool value);
  QCoro::Task<> toggleMonthlyReminder(bool value);
  QCoro::Task<bool> requestPermission();
  // Schedules every reminder whose switch is on, while the master switch is on.
  QCoro::Task<> rescheduleNotificationsAfterPermissionGranted();

 private:
  void load();
  // Shows the settings at once, then stores them; a failed save is logged and said.
  void updateSettings(const NotificationSettings& settings);
  QCoro::Task<> rescheduleAll(NotificationSettings settings);

  Services services_;
};

// A new model over the container's services, for one visit of the screen.
std::shared_ptr<NotificationSettingsViewModel> makeNotificationSettingsViewModel(ProviderContainer& container);

}  // namespace brumelo
