/*
 * Pins the row that default notification settings produce: 17 columns starting with an id of 1,
 * reminders at 20 and 10 o'clock, and the listed switches on. The intro flag starts at 0, so it is
 * checked apart from the loop, which expects 1 for each name and prints the one that differs.
 */
#include "models/notification_settings.h"

#include <gtest/gtest.h>

namespace brumelo {
namespace {

TEST(NotificationSettingsTest, DefaultRowHasIdOneAndAnEveningReminderAtEight) {
  const Row row = NotificationSettings::defaults().toMap();
  EXPECT_EQ(row.size(), 17);
  EXPECT_EQ(row.columns().first(), "id");
  EXPECT_EQ(row.value("id").integer(), 1);
  EXPECT_EQ(row.value("challenge_reminder_hour").integer(), 20);
  EXPECT_EQ(row.value("weekly_reminder_hour").integer(), 10);
  EXPECT_EQ(row.value("monthly_reminder_hour").integer(), 10);
  EXPECT_EQ(row.value("has_seen_auto_expense_intro").integer(), 0);
  for (const char* flag : {"master_enabled", "budget_warning_enabled", "challenge_encouragement_enabled",
                           "weekly_reminder_enabled", "monthly_reminder_enabled", "gifticon_expiry_enabled",
                           "show_no_spend_challenge", "show_scan_fab", "show_payment_import_fab"}) {
    EXPECT_EQ(row.value(flag).integer(), 1) << flag;
  }
}

}  // namespace
}  // namespace brumelo
