/*
 * Checks how a stored row turns into a NotificationSettings value and how that value travels to
 * the table and back. The reading tests work on Row maps alone, without a database. The store
 * tests go through the data source over a ledger database, and use plain SQL to bring the table
 * into states such as a deleted row or a text in a switch column. Reading creates a missing row,
 * while updating does not, so the two are checked apart.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "data/database.h"
#include "features/notification/data/notification_settings_data_source.h"
#include "models/notification_settings.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

// The two reading rules side by side: reminder switches (on only at 1) and the gifticon switch
// with the display flags (off only at 0).
TEST(NotificationSettingsReadTest, EachGroupReadsItsOwnWayForMissingNullZeroOneAndTwo) {
  struct Case {
    const char* name;
    std::optional<SqlValue> stored;  // none: the key is missing
    bool reminderOn;
    bool displayOn;
  };
  // The value 2 separates the rules: it is not 1, so a reminder switch reads off, and it is not 0,
  // so a display flag reads on. Missing and NULL behave alike in both groups.
  const Case cases[] = {
      {"missing", std::nullopt, false, true}, {"null", SqlValue(), false, true}, {"0", SqlValue(0), false, false},
      {"1", SqlValue(1), true, true},         {"2", SqlValue(2), false, true},
  };
  const char* reminderColumns[] = {
      "master_enabled",          "budget_warning_enabled",   "challenge_encouragement_enabled",
      "weekly_reminder_enabled", "monthly_reminder_enabled", "has_seen_auto_expense_intro"};
  const char* displayColumns[] = {"gifticon_expiry_enabled", "show_no_spend_challenge", "show_scan_fab",
                                  "show_payment_import_fab"};
  for (const Case& c : cases) {
    // For the "missing" case the row keeps nothing but its id.
    Row row{{QStringLiteral("id"), 1}};
    if (c.stored) {
      for (const char* column : reminderColumns) row.set(QString::fromLatin1(column), *c.stored);
      for (const char* column : displayColumns) row.set(QString::fromLatin1(column), *c.stored);
    }
    const NotificationSettings s = NotificationSettings::fromMap(row);
    for (bool value : {s.masterEnabled, s.budgetWarningEnabled, s.challengeEncouragementEnabled,
                       s.weeklyReminderEnabled, s.monthlyReminderEnabled, s.hasSeenAutoExpenseIntro}) {
      EXPECT_EQ(value, c.reminderOn) << c.name;
    }
    for (bool value : {s.gifticonExpiryEnabled, s.showNoSpendChallenge, s.showScanFab, s.showPaymentImportFab}) {
      EXPECT_EQ(value, c.displayOn) << c.name;
    }
    // Missing or NULL times read their defaults.
    if (!c.stored || c.stored->isNull()) {
      EXPECT_EQ(s.challengeReminderHour, 20) << c.name;
      EXPECT_EQ(s.weeklyReminderHour, 10) << c.name;
      EXPECT_EQ(s.monthlyReminderMinute, 0) << c.name;
    }
  }
}

TEST(NotificationSettingsReadTest, AValueOfAnotherKindIsRefusedNamingTheColumn) {
  // Starting from a complete, valid map leaves the hour as the one column that can be refused.
  Row row = NotificationSettings::defaults().toMap();
  row.set(QStringLiteral("weekly_reminder_hour"), QStringLiteral("ten"));
  try {
    NotificationSettings::fromMap(row);
    // FAIL() records the failure and leaves the test, so it does not end up in the catch below.
    FAIL() << "a text hour was read";
  } catch (const AppException& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("weekly_reminder_hour"))) << e.message().toStdString();
  }
}

TEST(NotificationSettingsReadTest, CopyChangesOnlyTheGivenSwitchAndTheTextNamesTheFlags) {
  NotificationSettings stored = NotificationSettings::defaults();
  // Two fields are moved off their defaults, so a copy that started from the defaults instead of
  // from the stored value would differ.
  stored.challengeReminderHour = 21;
  stored.showScanFab = false;
  NotificationSettings copy = stored.copyWith({.masterEnabled = false});
  EXPECT_FALSE(copy.masterEnabled);
  // With the one changed switch put back, the copy has to equal its source again.
  copy.masterEnabled = true;
  EXPECT_EQ(copy, stored);
  // The text lists the flags and leaves out the times: the hour 21 set above does not appear in
  // it.
  EXPECT_EQ(stored.copyWith({.weeklyReminderEnabled = false}).toString(),
            "NotificationSettings(master: true, budget: true, challenge: true, weekly: false, monthly: true, "
            "showChallenge: true, showScanFab: false, showPaymentImportFab: true, hasSeenAutoExpenseIntro: false, "
            "gifticonExpiry: true)");
}

class NotificationSettingsStoreTest : public test::LedgerTest {
 protected:
  // Initialised after the LedgerTest constructor and before SetUp(), so container() has to be
  // usable by then.
  NotificationSettingsDataSourceImpl source{container().read(expenseDatabaseProvider)};
  // COUNT(*) gives one row even for an empty table, so the result can be dereferenced. A count
  // that is not an integer comes back as -1, which cannot be mistaken for an empty table's 0.
  int storedRows() {
    return static_cast<int>(db().queryFirst(QStringLiteral("SELECT COUNT(*) AS n FROM notification_settings"))
                                ->value("n")
                                .integer()
                                .value_or(-1));
  }
};

TEST_F(NotificationSettingsStoreTest, ANewLedgerHoldsTheDefaultsWithTheEveningAtTwentyNotTheColumnsEighteen) {
  EXPECT_EQ(source.getSettings(), NotificationSettings::defaults());
  // Asks the table directly, which shows that 20 is really stored and not filled in by the reader.
  EXPECT_EQ(db().queryFirst(QStringLiteral("SELECT challenge_reminder_hour FROM notification_settings WHERE id = 1"))
                ->value("challenge_reminder_hour")
                .integer(),
            20);
}

TEST_F(NotificationSettingsStoreTest, AMissingRowIsInsertedWithTheDefaultsAndReadBack) {
  db().execute(QStringLiteral("DELETE FROM notification_settings"));
  // The read itself puts the row back, which the count of 1 confirms. The update after it depends
  // on that row being there.
  EXPECT_EQ(source.getSettings(), NotificationSettings::defaults());
  EXPECT_EQ(storedRows(), 1);
  NotificationSettings changed = NotificationSettings::defaults().copyWith({.monthlyReminderEnabled = false});
  EXPECT_EQ(source.updateSettings(changed), 1);
  EXPECT_EQ(source.getSettings(), changed);
}

TEST_F(NotificationSettingsStoreTest, AnUpdateAfterTheRowWasDeletedChangesNothingAndRecreatesNothing) {
  db().execute(QStringLiteral("DELETE FROM notification_settings"));
  // The result is the number of rows changed. With no row to match it is 0, and a caller can tell
  // from it that nothing was saved.
  EXPECT_EQ(source.updateSettings(NotificationSettings::defaults()), 0);
  EXPECT_EQ(storedRows(), 0);
}

TEST_F(NotificationSettingsStoreTest, AStoredTextFailsTheRead) {
  // Written past the data source. The read throws instead of falling back to a default as it does
  // for NULL.
  db().execute(QStringLiteral("UPDATE notification_settings SET master_enabled = 'yes' WHERE id = 1"));
  EXPECT_THROW(source.getSettings(), AppException);
}

}  // namespace
}  // namespace brumelo
