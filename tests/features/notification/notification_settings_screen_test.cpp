/*
 * Drives the settings screen with clicks, key presses and accessibility toggles, and checks both
 * what it shows and what reaches the in-memory settings row. The harness builds a view model over
 * that row and the desktop platform, shows the screen and turns the event loop once, so a test
 * sets the row first and opens the screen after. Each input is followed by another turn before the
 * outcome is read. The look tests reuse the harness to go through languages, themes, sizes and
 * both master states.
 */
#include "features/notification/presentation/desktop_notification_settings_screen.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "notification_test_services.h"
#include "support/event_loop.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "support/reader_checks.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"
#include "widgets/app_bar.h"
#include "widgets/message_bar.h"
#include "widgets/toggle_switch.h"

namespace brumelo {
namespace {

using test::nextTurn;

// The screen on the desktop's own platform, which refuses the permission and every request.
struct NotificationScreenHarness {
  // Made with the harness rather than in open(), so a test can change the row beforehand and the
  // row outlives a reopened screen.
  std::shared_ptr<test::StoredSettings> stored = std::make_shared<test::StoredSettings>();
  std::shared_ptr<NotificationSettingsViewModel> model;
  std::unique_ptr<DesktopNotificationSettingsScreen> screen;
  int backs = 0;

  // Each call builds a new model, which reads the row while it is constructed; later changes to
  // the row need another open() to show.
  void open(QSize size = {960, 640}) {
    model = std::make_shared<NotificationSettingsViewModel>(
        test::notificationServices(std::make_shared<DesktopNotificationPlatform>(), stored));
    screen = std::make_unique<DesktopNotificationSettingsScreen>(model, [this] { ++backs; });
    screen->resize(size);
    screen->show();
    nextTurn();
  }
  // A banner that was never created counts as not shown. isVisible() is also false while a parent
  // is hidden, so this holds only once the screen is up.
  bool bannerShown() const { return screen->permissionBanner() && screen->permissionBanner()->isVisible(); }
};

class NotificationSettingsScreenTest : public ::testing::Test, protected NotificationScreenHarness {};

TEST_F(NotificationSettingsScreenTest, TheDefaultRowShowsEverySwitchOnAndThePermissionWarning) {
  open();
  EXPECT_TRUE(screen->masterSwitch()->isChecked());
  for (int row = 0; row < 4; ++row) {
    EXPECT_TRUE(screen->typeSwitch(row)->isChecked()) << row;
    EXPECT_TRUE(screen->typeSwitch(row)->isEnabled()) << row;
  }
  EXPECT_TRUE(bannerShown());
  EXPECT_FALSE(screen->disabledNotice()->isVisible());
}

TEST_F(NotificationSettingsScreenTest, TurningTheMasterOffStoresItShowsTheNoticeAndKeepsTheStoredTypes) {
  open();
  screen->masterSwitch()->click();
  nextTurn();
  EXPECT_FALSE(stored->row.masterEnabled);
  EXPECT_TRUE(stored->row.budgetWarningEnabled);
  // The four types are still on in the row, but each switch shows off and cannot be clicked while
  // the master is off.
  for (int row = 0; row < 4; ++row) {
    EXPECT_FALSE(screen->typeSwitch(row)->isChecked()) << row;
    EXPECT_FALSE(screen->typeSwitch(row)->isEnabled()) << row;
  }
  EXPECT_TRUE(screen->disabledNotice()->isVisible());
  EXPECT_FALSE(bannerShown());
}

TEST_F(NotificationSettingsScreenTest, ARefusedMasterSwitchSaysSoOnceAndStaysOff) {
  stored->row.masterEnabled = false;
  stored->row.budgetWarningEnabled = true;
  open();
  // Stored as on, shown as off, because the master is off.
  EXPECT_FALSE(screen->typeSwitch(0)->isChecked());
  screen->masterSwitch()->click();
  nextTurn();
  MessageBar* bar = MessageBar::current(screen.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "알림 권한이 필요합니다. 설정에서 권한을 허용해주세요.");
  EXPECT_FALSE(screen->masterSwitch()->isChecked());
  screen->masterSwitch()->click();
  nextTurn();
  // The same pointer means the second refusal raised no new bar.
  EXPECT_EQ(MessageBar::current(screen.get()), bar);
  EXPECT_EQ(stored->writes, 0);
}

TEST_F(NotificationSettingsScreenTest, AllowChangesNothingHereAndTheWarningStays) {
  open();
  ASSERT_TRUE(bannerShown());
  screen->permissionBanner()->allowButton()->click();
  nextTurn();
  EXPECT_TRUE(bannerShown());
  EXPECT_EQ(MessageBar::current(screen.get()), nullptr);
}

TEST_F(NotificationSettingsScreenTest, ATypeSwitchIsStoredThoughItsCancelFails) {
  open();
  // Row 2 is the weekly reminder. The platform refuses the cancel, and neither the row nor the
  // switch is rolled back for it.
  screen->typeSwitch(2)->click();
  nextTurn();
  EXPECT_FALSE(stored->row.weeklyReminderEnabled);
  EXPECT_FALSE(screen->typeSwitch(2)->isChecked());
}

// A reader's Toggle on a switch (which Qt carries out without a click) is stored as a click is.
TEST_F(NotificationSettingsScreenTest, SwitchesToggledByAReaderAreStored) {
  open();
  ASSERT_TRUE(test::toggleAsReader(screen->typeSwitch(2)));
  nextTurn();
  EXPECT_FALSE(stored->row.weeklyReminderEnabled);
  EXPECT_FALSE(screen->typeSwitch(2)->isChecked());
  ASSERT_TRUE(test::toggleAsReader(screen->masterSwitch()));
  nextTurn();
  EXPECT_FALSE(stored->row.masterEnabled);
  EXPECT_FALSE(screen->masterSwitch()->isChecked());
  EXPECT_TRUE(screen->disabledNotice()->isVisible());
}

TEST_F(NotificationSettingsScreenTest, TabFollowsTheLayoutAndEscGoesBack) {
  open();
  test::showActive(screen.get());
  const test::TabWalk walk = test::walkTabChain(screen.get());
  EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join("\n").toStdString();
  EXPECT_EQ(walk.names().size(), 7);  // back, master, four types, Allow
  // Esc from the last stop goes back, as the bar's back button does.
  ASSERT_FALSE(walk.stops.isEmpty());
  // The key goes to the focused control, not to the screen, so Esc has to work from inside a child
  // widget.
  QTest::keyClick(walk.stops.back(), Qt::Key_Escape);
  EXPECT_EQ(backs, 1);
}

class NotificationSettingsLookTest : public test::ThemedLookTest<>, protected NotificationScreenHarness {};

TEST_P(NotificationSettingsLookTest, MasterOnAndOffAtBothSizes) {
  test::ScopedAppLanguage language;
  AppLocalizations::setActive(QLocale(GetParam().language));
  // Two master states at two sizes give four pictures for each language and theme, with names
  // ending like "on_960x640".
  for (bool on : {true, false}) {
    // Must come before open(), since the model takes the row at construction.
    stored->row.masterEnabled = on;
    for (QSize size : {QSize(960, 640), QSize(1600, 1000)}) {
      open(size);
      const QString name = QStringLiteral("notification_settings_%1_%2_%3x%4")
                               .arg(test::lookCaseName(GetParam()), on ? "on" : "off")
                               .arg(size.width())
                               .arg(size.height());
      // Joining the findings makes a failure print the texts at fault instead of a bare count.
      EXPECT_EQ(test::emptyOrCut(screen.get()).join(" | ").toStdString(), "") << name.toStdString();
      test::saveScreenshot(screen.get(), name);
      screen.reset();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, NotificationSettingsLookTest, test::allLookCases(), test::LookCaseNamer{});

}  // namespace
}  // namespace brumelo
