/*
 * Checks the settings view model without a screen: what it saves, which state and message it
 * publishes, and which requests reach the platform in which order. A test prepares the row and the
 * platform's answers first and builds the model last, because loading happens during construction.
 * Toggles then run through the guarded runner and one turn of the event loop, after which the row,
 * the recorded calls and the log are compared. Failures of storage end up in the state's message,
 * while failures of the platform end up in the log.
 */
#include "features/notification/presentation/notification_settings_view_model.h"

#include <gtest/gtest.h>

#include "core/async.h"
#include "core/error.h"
#include "notification_test_services.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

class NotificationSettingsViewModelTest : public ::testing::Test {
 protected:
  // Unless a test changes it, this platform refuses the permission and carries out the other
  // requests.
  std::shared_ptr<test::RecordingNotificationPlatform> platform =
      std::make_shared<test::RecordingNotificationPlatform>();
  std::shared_ptr<test::StoredSettings> stored = std::make_shared<test::StoredSettings>();

  // Anything the load should meet has to be set on the row before this call.
  std::unique_ptr<NotificationSettingsViewModel> viewModel() {
    return std::make_unique<NotificationSettingsViewModel>(test::notificationServices(platform, stored));
  }
  // Runs a toggle as the screen does: started, not awaited, its failure logged by the runner.
  static void toggle(QCoro::Task<> task) {
    runGuarded(std::move(task));
    test::nextTurn();
  }
};

TEST_F(NotificationSettingsViewModelTest, LoadsTheStoredRowAtOnce) {
  stored->row.weeklyReminderEnabled = false;
  auto vm = viewModel();
  EXPECT_FALSE(vm->state().isLoading);
  EXPECT_FALSE(vm->state().settings.weeklyReminderEnabled);
  EXPECT_FALSE(vm->state().errorMessage);
}

TEST_F(NotificationSettingsViewModelTest, AFailedLoadKeepsTheDefaultsAndSaysSo) {
  stored->failReads = true;
  // Capturing starts before the model exists, since the failed load is logged from its
  // constructor.
  test::LogCapture log;
  auto vm = viewModel();
  EXPECT_FALSE(vm->state().isLoading);
  EXPECT_EQ(vm->state().settings, NotificationSettings::defaults());
  EXPECT_EQ(vm->state().errorMessage, "설정을 불러오는데 실패했습니다");
  EXPECT_TRUE(log.contains("disk gone"));
}

TEST_F(NotificationSettingsViewModelTest, ARefusedMasterSwitchStoresNothingAndARepeatBringsTheSameMessage) {
  stored->row.masterEnabled = false;
  auto vm = viewModel();
  std::vector<std::optional<QString>> messages;
  // Added after the load, so the two entries expected below come from the two toggles alone. The
  // model notifies again even though the message is unchanged.
  vm->addListener([&](const auto&, const NotificationSettingsUiState& next) { messages.push_back(next.errorMessage); });
  test::LogCapture log;
  toggle(vm->toggleMasterEnabled(true));
  toggle(vm->toggleMasterEnabled(true));
  EXPECT_EQ(stored->writes, 0);
  EXPECT_FALSE(vm->state().settings.masterEnabled);
  ASSERT_EQ(messages.size(), 2u);
  // The screen shows a message only when it differs from the one before, so the second is silent.
  EXPECT_EQ(messages[0], "알림 권한이 필요합니다. 설정에서 권한을 허용해주세요.");
  EXPECT_EQ(messages[1], messages[0]);
  EXPECT_EQ(log.count("[NotificationSettings] Permission denied, notification disabled"), 2);
}

TEST_F(NotificationSettingsViewModelTest, MasterOffStoresZeroKeepsTheTypeSwitchesAndCancelsEverything) {
  // One type is off and another on, so keeping the stored types can be told from resetting them
  // either way.
  stored->row.weeklyReminderEnabled = false;
  auto vm = viewModel();
  toggle(vm->toggleMasterEnabled(false));
  EXPECT_FALSE(stored->row.masterEnabled);
  EXPECT_TRUE(stored->row.budgetWarningEnabled);
  EXPECT_FALSE(stored->row.weeklyReminderEnabled);
  EXPECT_EQ(platform->calls, QStringList({"cancelAll"}));
}

TEST_F(NotificationSettingsViewModelTest, MasterOnWithPermissionReschedulesTheSwitchesThatAreOn) {
  stored->row.masterEnabled = false;
  stored->row.challengeEncouragementEnabled = false;
  platform->grants = true;
  auto vm = viewModel();
  toggle(vm->toggleMasterEnabled(true));
  EXPECT_TRUE(stored->row.masterEnabled);
  // Permission is asked before anything is scheduled. The evening reminder, 2000, is off and gets
  // neither a schedule nor a cancel.
  EXPECT_EQ(platform->calls,
            QStringList({"requestPermission", "scheduleDaily 1000", "scheduleWeekly 3000", "scheduleAt 4001"}));
}

TEST_F(NotificationSettingsViewModelTest, WeeklyOffIsStoredAndShownThoughTheCancelFails) {
  platform->fails = true;
  auto vm = viewModel();
  test::LogCapture log;
  toggle(vm->toggleWeeklyReminder(false));
  EXPECT_FALSE(stored->row.weeklyReminderEnabled);
  EXPECT_FALSE(vm->state().settings.weeklyReminderEnabled);
  // The refusal escapes the toggle's task and reaches the runner's log, not the screen's message.
  EXPECT_FALSE(vm->state().errorMessage);
  EXPECT_TRUE(log.contains("[Desktop] Unhandled async error: refused"));
}

TEST_F(NotificationSettingsViewModelTest, ATypeSwitchCancelsWhileTheMasterIsOff) {
  stored->row.masterEnabled = false;
  auto vm = viewModel();
  toggle(vm->toggleBudgetWarning(true));
  toggle(vm->toggleMonthlyReminder(true));
  EXPECT_TRUE(stored->row.budgetWarningEnabled);
  // Turning a type on under a master that is off is stored, yet leads to cancels. The budget
  // switch accounts for the first three: 1000 is the morning reminder, and 1001 and 1002 belong to
  // its kind. The monthly switch adds 4001.
  EXPECT_EQ(platform->calls, QStringList({"cancel 1000", "cancel 1001", "cancel 1002", "cancel 4001"}));
}

TEST_F(NotificationSettingsViewModelTest, AFailedSaveKeepsTheNewValueAndSaysSo) {
  stored->failWrites = true;
  auto vm = viewModel();
  test::LogCapture log;
  toggle(vm->toggleChallengeEncouragement(false));
  // The state keeps what the user chose although the row was not written, so screen and storage
  // differ here until a save succeeds.
  EXPECT_FALSE(vm->state().settings.challengeEncouragementEnabled);
  EXPECT_EQ(vm->state().errorMessage, "설정을 저장하는데 실패했습니다");
  EXPECT_TRUE(log.contains("[NotificationSettingsViewModel] Failed to save settings: disk full"));
}

}  // namespace
}  // namespace brumelo
