/*
 * Checks the list of synced tables and the conversions that reshape a row between the ledger, the
 * cloud and JSON. A push renames camelCase columns to snake_case, moves the row's identity into
 * cloud_id and drops local bookkeeping; a pull goes the other way. Each test feeds small Row
 * literals to the functions in sync_rows and compares the columns and values that come out, with
 * no database or network involved. Columns that must vanish are checked as carefully as those that
 * must arrive.
 */
#include "features/sync/data/sync_table.h"

#include <QJsonArray>
#include <QUuid>
#include <gtest/gtest.h>

namespace brumelo {
namespace {

// The name must be a listed table: the lookup result is dereferenced unchecked, and an unknown
// name yields an empty one.
SyncTable table(const char* name) { return *findSyncTable(name); }

TEST(SyncTableTest, ElevenTablesInPullOrderWithTheirFlags) {
  QStringList names;
  for (const SyncTable& t : syncTables()) {
    names << t.localTable;
    EXPECT_EQ(t.cloudTable, "sync_" + t.localTable);
    EXPECT_EQ(t.keyColumn, "id");
  }
  // Comparing the whole list makes an added, missing or reordered table fail here.
  EXPECT_EQ(names, (QStringList{"categories", "budgets", "expenses", "fixed_expenses", "budget_history",
                                "monthly_budget_history", "category_budget_history", "no_spend_days", "user_stats",
                                "streak_history", "gifticons"}));
  EXPECT_TRUE(table("budgets").isSingleton);
  EXPECT_TRUE(table("user_stats").isSingleton);
  EXPECT_TRUE(table("streak_history").needsCloudId);
  EXPECT_FALSE(table("gifticons").needsCloudId);
  EXPECT_FALSE(findSyncTable("notification_settings"));
}

TEST(SyncTableTest, RowPushMakesOrKeepsTheCloudIdAndRenames) {
  // The same variable goes into three conversions, so the later checks that it is empty also show
  // that a conversion clears an id left by an earlier one.
  std::optional<QString> made;
  const Row expense = sync_rows::toCloudRow(
      table("expenses"),
      Row{{"id", 7}, {"categoryId", "food"}, {"originalText", "t"}, {"is_dirty", 0}, {"source_device", "mobile"}},
      &made);
  ASSERT_TRUE(made);
  EXPECT_EQ(expense.value("cloud_id").text(), *made);
  // Malformed text would parse to a null UUID, whose version is not Random, so this also checks
  // the format.
  EXPECT_EQ(QUuid::fromString(*made).version(), QUuid::Random);
  EXPECT_EQ(expense.value("category_id").text(), "food");
  EXPECT_EQ(expense.value("original_text").text(), "t");
  // The number 7 identifies the row in this database alone; cloud_id carries its identity to the
  // other side.
  EXPECT_FALSE(expense.contains("id"));
  EXPECT_FALSE(expense.contains("is_dirty"));
  EXPECT_FALSE(expense.contains("image_path"));  // absent locally: absent under both names
  EXPECT_FALSE(expense.contains("imagePath"));
  // The row came in marked "mobile"; a push overwrites that with the sending device.
  EXPECT_EQ(expense.value("source_device").text(), "desktop");

  // The ledger's own columns stay here.
  const Row fixed = sync_rows::toCloudRow(
      table("fixed_expenses"), Row{{"id", "rent"},
                                   {"is_dirty", 1},
                                   {"dirty_user_id", "u"},
                                   {"owner_user_id", "u"},
                                   {"pulled_version", 3},
                                   {"sent_updated_at", "2025-03-01T10:00:00.000"},
                                   {"sent_after_version", 2}});
  // Of the seven columns given, six are dropped and the text key leaves as cloud_id.
  EXPECT_EQ(fixed.columns(), (QStringList{"cloud_id", "source_device"}));

  // A row that already has a cloud_id keeps it, so pushing it again does not give it a second
  // identity.
  const Row kept = sync_rows::toCloudRow(table("expenses"), Row{{"id", 7}, {"cloud_id", "c-1"}}, &made);
  EXPECT_FALSE(made);
  EXPECT_EQ(kept.value("cloud_id").text(), "c-1");

  const Row category =
      sync_rows::toCloudRow(table("categories"), Row{{"id", "food"}, {"sortOrder", 0}, {"isDefault", 1}}, &made);
  EXPECT_FALSE(made);
  EXPECT_FALSE(category.contains("id"));
  EXPECT_EQ(category.value("cloud_id").text(), "food");
  // Zero is a real sort position and must not be treated as a missing value.
  EXPECT_EQ(category.value("sort_order"), SqlValue(0));
  EXPECT_EQ(category.value("is_default"), SqlValue(1));

  // A singleton row goes out without any key: even an existing cloud_id is removed.
  EXPECT_EQ(sync_rows::toSingletonCloudRow(Row{{"id", 1}, {"is_dirty", 0}, {"cloud_id", "x"}, {"monthly_budget", 5}}),
            (Row{{"monthly_budget", 5}, {"source_device", "desktop"}}));
}

TEST(SyncTableTest, PullTurnsCloudRowsBackIntoLocalRows) {
  const Row category = sync_rows::cloudToLocal(table("categories"), Row{{"cloud_id", "food"},
                                                                        {"user_id", "u"},
                                                                        {"sync_version", 4},
                                                                        {"sort_order", 2},
                                                                        {"is_default", 1},
                                                                        {"deleted_at", "2025-01-01"},
                                                                        {"source_device", "mobile"}});
  EXPECT_EQ(category.value("id").text(), "food");
  EXPECT_EQ(category.value("sortOrder"), SqlValue(2));
  EXPECT_EQ(category.value("isDefault"), SqlValue(1));
  // Presence and null are checked separately: the cloud's deletion date must become an explicit
  // null, not a missing column.
  EXPECT_TRUE(category.contains("deleted_at"));
  EXPECT_TRUE(category.value("deleted_at").isNull());
  // Unlike a push, a pull keeps the device that the cloud row names.
  EXPECT_EQ(category.value("source_device").text(), "mobile");
  for (const char* gone : {"cloud_id", "user_id", "sync_version", "sort_order", "is_default"})
    EXPECT_FALSE(category.contains(gone)) << gone;

  const Row expense = sync_rows::cloudToLocal(
      table("expenses"), Row{{"id", 991}, {"cloud_id", "c-1"}, {"category_id", "food"}, {"image_path", "p"}});
  // The cloud's own number 991 must not pass for a local id; cloud_id stays as the link between
  // both copies.
  EXPECT_FALSE(expense.contains("id"));
  EXPECT_EQ(expense.value("cloud_id").text(), "c-1");
  EXPECT_EQ(expense.value("categoryId").text(), "food");
  EXPECT_EQ(expense.value("imagePath").text(), "p");

  // The cloud_id wins over the id; without one the id is used as text, and with neither the key is
  // empty.
  EXPECT_EQ(sync_rows::deletedRowKey(Row{{"cloud_id", "c"}, {"id", 3}}), "c");
  EXPECT_EQ(sync_rows::deletedRowKey(Row{{"id", 3}}), "3");
  EXPECT_EQ(sync_rows::deletedRowKey(Row{{"cloud_id", ""}}), "");
}

TEST(SyncTableTest, JsonValuesKeepTheirKinds) {
  const Row row = sync_rows::rowFromJson(QJsonObject{{"date", qint64(1735689600123)},
                                                     {"big", qint64(9007199254740993)},
                                                     {"amount", 12.5},
                                                     {"flag", true},
                                                     {"off", false},
                                                     {"items", "[{\"n\":1}]"},
                                                     {"list", QJsonArray{1, 2}},
                                                     {"memo", QJsonValue::Null}});
  EXPECT_EQ(row.value("date"), SqlValue(1735689600123LL));
  // This is 2^53 + 1, which a double cannot hold: a detour through one would give
  // 9007199254740992.
  EXPECT_EQ(row.value("big"), SqlValue(9007199254740993LL));
  EXPECT_EQ(row.value("amount"), SqlValue(12.5));
  EXPECT_EQ(row.value("flag"), SqlValue(1));
  EXPECT_EQ(row.value("off"), SqlValue(0));
  // Text that happens to contain JSON stays as it is, while a real array is written out as compact
  // JSON text.
  EXPECT_EQ(row.value("items").text(), "[{\"n\":1}]");
  EXPECT_EQ(row.value("list").text(), "[1,2]");
  EXPECT_TRUE(row.value("memo").isNull());
  EXPECT_EQ(sync_rows::rowToJson(Row{{"big", 9007199254740993LL}}).value("big").toInteger(), 9007199254740993LL);
}

}  // namespace
}  // namespace brumelo
