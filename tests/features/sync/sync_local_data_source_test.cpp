/*
 * Runs the local side of a sync against a test database and checks which row survives when a
 * pulled copy meets the one stored here. Two tests call the static comparisons on hand-built rows.
 * The others seed tables with SQL, pass pulled rows or keys to local_, and read the tables back.
 * The returned counts matter as much as the contents: they tell a row that was written from one
 * that was kept, skipped or already equal. Within a test the steps build on each other, so moving
 * a seed or an upsert changes the later expectations.
 */
#include "features/sync/data/sync_local_data_source.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/statement_log.h"
#include "support/zone_scope.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncLocalDataSourceTest : public test::SyncTest {
 protected:
  // Every value except the key, stamp and store is fixed, so two rows made with the same store
  // differ only in identity and time. The date is midnight UTC on 1 March 2025 in milliseconds.
  static Row expense(const QString& cloudId, const QString& updatedAt, const QString& store = "pulled") {
    return Row{{"cloud_id", cloudId},  {"store", store},          {"amount", 1500},
               {"categoryId", "food"}, {"date", 1740787200000LL}, {"updated_at", updatedAt}};
  }
  // Both the row and its store column are dereferenced unchecked, so the cloud_id must already be
  // in the table.
  QString storeOf(const QString& cloudId) {
    return *db().queryFirst("SELECT store FROM expenses WHERE cloud_id = ?", {cloudId})->value("store").text();
  }
};

TEST_F(SyncLocalDataSourceTest, ServerNewerComparesInstants) {
  // A stamp without a zone is read as local time, so the zone is pinned: in Seoul 10:00 without a
  // Z is 01:00Z, which makes 01:00:00Z equal and 01:00:00.001Z newer. On a machine in another zone
  // those two cases would come out differently.
  test::ZoneScope seoul("Asia/Seoul");
  struct Case {
    const char* name;
    SqlValue local;
    SqlValue server;
    bool newer;
  };
  const Case cases[] = {
      {"later", "2025-03-01T10:00:00Z", "2025-03-01T10:00:01Z", true},
      {"earlier", "2025-03-01T10:00:00Z", "2025-03-01T09:00:00Z", false},
      {"equal", "2025-03-01T10:00:00.000", "2025-03-01T10:00:00", false},
      {"local time is UTC+9", "2025-03-01T10:00:00", "2025-03-01T01:00:00Z", false},
      {"one ms past local time", "2025-03-01T10:00:00", "2025-03-01T01:00:00.001Z", true},
      {"no local time", nullptr, "2025-03-01T01:00:00Z", true},
      {"no server time", "2025-03-01T10:00:00", nullptr, false},
      {"local does not parse", "yesterday", "2025-03-01T01:00:00Z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SyncLocalDataSource::isServerNewer(Row{{"updated_at", c.local}}, Row{{"updated_at", c.server}}), c.newer);
  }
  // A stamp of the wrong type is an error, unlike text that does not parse, which counts as no
  // local time and lets the server win.
  EXPECT_THROW(SyncLocalDataSource::isServerNewer(Row{{"updated_at", 5}}, Row{}), AppException);
}

// A deleted copy that holds every value of an unsent edit here wins over it only where that edit
// was put on its way before the backend handed out the delete: otherwise the phone made the same
// values itself, and the stamps decide.
TEST_F(SyncLocalDataSourceTest, ADeletedCopyHoldsAnEditOnlyWhereThatEditWentBeforeTheDelete) {
  const QString changedAt = "2025-03-01T10:00:00.000";
  const Row deleted{{"store", "same"}, {"amount", 1500},        {"updated_at", "2025-03-01T09:55:00Z"},
                    {"deleted_at", "2025-03-01T09:55:00Z"},     {"pulled_version", 40}};
  struct Case {
    const char* name;
    SqlValue sent;
    // The version known here when the edit was sent; null means none was known, which counts as
    // before the delete.
    SqlValue sentAfter;
    QString store;
    bool holds;
  };
  // The delete has version 40, so an edit sent after 39 holds and one sent after 40 does not. The
  // sent stamp must also equal the row's present updated_at: a copy sent at 09:00 says nothing
  // about the edit made at 10:00.
  const Case cases[] = {
      {"sent, no version known then", changedAt, nullptr, "same", true},
      {"sent before the delete's version", changedAt, 39, "same", true},
      {"sent once the delete's version was known", changedAt, 40, "same", false},
      {"never sent", nullptr, nullptr, "same", false},
      {"an earlier copy sent", "2025-03-01T09:00:00.000", nullptr, "same", false},
      {"sent, other values", changedAt, nullptr, "other", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Row local{{"store", c.store},          {"amount", 1500},         {"updated_at", changedAt},
                    {"is_dirty", 1},             {"sent_updated_at", c.sent}, {"sent_after_version", c.sentAfter},
                    {"pulled_version", 12}};
    EXPECT_EQ(SyncLocalDataSource::editInDeletedCopy(local, deleted), c.holds);
  }
}

// A row holding a change not sent yet meets the pulled one by updated_at; a row with nothing unsent
// takes the pulled copy whatever the clocks said, and one that holds that copy already is not
// written again.
TEST_F(SyncLocalDataSourceTest, UpsertByCloudIdInsertsUpdatesOnlyNewerAndSkipsRowsWithoutKey) {
  db().execute(
      "INSERT INTO expenses (store, amount, categoryId, date, cloud_id, updated_at, is_dirty) VALUES "
      "('old', 1, 'food', 1, 'a', '2025-03-01T00:00:00Z', 1), ('kept', 1, 'food', 1, 'b', '2025-03-05T00:00:00Z', 1), "
      "('sent later', 1, 'food', 1, 'd', '2025-03-05T00:00:00Z', 0)");
  db().execute(
      "INSERT INTO expenses (store, amount, categoryId, date, cloud_id) VALUES ('same', 1500, 'food', 1, 'e')");
  // Gives 'e' exactly the values of the pulled copy, so that the upsert below finds nothing to
  // change.
  db().update("expenses", expense("e", "2025-03-02T00:00:00Z"), "cloud_id = 'e'");
  // In order: newer than an unsent edit, older than an unsent edit, not here yet, without a key,
  // older than a row with nothing unsent, and already held. The last is stamped 09:00+09:00, the
  // same instant as the stored 00:00Z, so comparing the text would wrongly see a change.
  const QList<Row> rows = {expense("a", "2025-03-02T00:00:00Z"), expense("b", "2025-03-02T00:00:00Z"),
                           expense("c", "2025-03-02T00:00:00Z"), Row{{"store", "no key"}},
                           expense("d", "2025-03-02T00:00:00Z"), expense("e", "2025-03-02T09:00:00+09:00")};
  // The three written are 'a', 'c' and 'd'. For 'e' only this count shows that it was left alone,
  // since its store reads "pulled" either way.
  EXPECT_EQ(test::await(local_->upsertByCloudId("expenses", true, rows)), 3);
  EXPECT_EQ(storeOf("a"), "pulled");
  EXPECT_EQ(storeOf("b"), "kept");
  EXPECT_EQ(storeOf("c"), "pulled");
  EXPECT_EQ(storeOf("d"), "pulled");
  EXPECT_EQ(storeOf("e"), "pulled");
  EXPECT_EQ(localCount("expenses"), 5);
  // Only 'b' still has something to send; taking the pulled copy cleared the flag on 'a'.
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 1);
  // Text-id tables meet by id.
  const QList<Row> categories = {
      Row{{"id", "food"}, {"name", "Pulled"}, {"emoji", "x"}, {"sortOrder", 0}, {"updated_at", "2999-01-01T00:00:00Z"}},
      Row{{"id", "new"}, {"name", "New"}, {"emoji", "x"}, {"sortOrder", 9}}};
  // The new category carries no updated_at and is inserted all the same.
  EXPECT_EQ(test::await(local_->upsertByCloudId("categories", false, categories)), 2);
  EXPECT_EQ(db().queryFirst("SELECT name FROM categories WHERE id = 'food'")->value("name").text(), "Pulled");
  EXPECT_EQ(localCount("categories", "id = 'new'"), 1);
}

TEST_F(SyncLocalDataSourceTest, ChunksOf50CommitOneByOneAndABadRowIsSkipped) {
  QList<Row> rows;
  for (int i = 0; i < 120; ++i) rows << expense(QString("c-%1").arg(i), "2025-03-02T00:00:00Z");
  rows[7].set("amount", SqlValue());  // NOT NULL: this row fails alone
  int commits = 0;
  // The listener writes to a local variable by reference, so it is removed before that variable
  // goes out of scope.
  const int listener = db().addCommitListener([&] { ++commits; });
  test::LogCapture log;
  EXPECT_EQ(test::await(local_->upsertByCloudId("expenses", true, rows)), 119);
  db().removeCommitListener(listener);
  // 120 rows make chunks of 50, 50 and 20. The bad row sits in the first, whose other 49 rows
  // still commit.
  EXPECT_EQ(commits, 3);
  EXPECT_TRUE(log.contains("[SyncLocal] upsert row failed (expenses): "));
}

TEST_F(SyncLocalDataSourceTest, UnknownColumnsAreDroppedWithOneLineAndTheRowIsWritten) {
  QList<Row> rows;
  for (int i = 0; i < 3; ++i) {
    Row row = expense(QString("c-%1").arg(i), "2025-03-02T00:00:00Z");
    row.set("added_on_mobile", 1);
    // A column name cannot be bound like a value, so this one would become part of the statement's
    // text if it were kept.
    row.set("x\" = 1; DROP TABLE expenses; --", 1);
    rows << row;
  }
  test::LogCapture log;
  EXPECT_EQ(test::await(local_->upsertByCloudId("expenses", true, rows)), 3);
  // Three rows with two unknown columns each still give a single line.
  EXPECT_EQ(log.count("[SyncLocal] expenses: dropped unknown columns"), 1);
  EXPECT_EQ(localCount("expenses"), 3);
}

TEST_F(SyncLocalDataSourceTest, SingletonGoesIntoTheNewestLiveRow) {
  const Row pulled{{"monthly_budget", 700}, {"updated_at", "2025-03-02T00:00:00Z"}, {"id", 99}};
  EXPECT_EQ(local_->upsertSingleton("budgets", pulled), 1);
  EXPECT_EQ(localCount("budgets"), 1);
  // Sets the stamp back so that the same pulled row is newer again.
  db().execute("UPDATE budgets SET updated_at = '2025-03-01T00:00:00Z'");
  // Both live rows now share one stamp, so the stamp alone cannot choose between them. The first
  // already holds 700, so a count of two below means the row added later was written.
  db().execute("INSERT INTO budgets (monthly_budget, updated_at) VALUES (100, '2025-03-01T00:00:00Z')");
  db().execute("INSERT INTO budgets (monthly_budget, updated_at, deleted_at) VALUES (5, '2000-01-01', '2025-01-01')");
  EXPECT_EQ(local_->upsertSingleton("budgets", pulled), 1);
  EXPECT_EQ(localCount("budgets", "monthly_budget = 700"), 2);  // the second row now, not the deleted one
  EXPECT_EQ(localCount("budgets", "monthly_budget = 5"), 1);
  // A newer local row not sent yet stays, and the step still counts; one with nothing unsent takes
  // the pulled copy.
  const Row older{{"monthly_budget", 1}, {"updated_at", "2020-01-01T00:00:00Z"}};
  db().execute("UPDATE budgets SET is_dirty = 1 WHERE deleted_at IS NULL");
  EXPECT_EQ(local_->upsertSingleton("budgets", older), 1);
  EXPECT_EQ(localCount("budgets", "monthly_budget = 1"), 0);
  db().execute("UPDATE budgets SET is_dirty = 0");
  EXPECT_EQ(local_->upsertSingleton("budgets", older), 1);
  EXPECT_EQ(localCount("budgets", "monthly_budget = 1 AND deleted_at IS NULL"), 1);
}

TEST_F(SyncLocalDataSourceTest, SoftDeletesGoBy50KeysAndMetaIsOneRow) {
  db().execute("INSERT INTO expenses (store, amount, categoryId, date, cloud_id) VALUES ('a', 1, 'food', 1, 'k-3')");
  QStringList keys;
  for (int i = 0; i < 120; ++i) keys << QString("k-%1").arg(i);
  {
    test::StatementLog log(db().handle());
    // Counts rows changed, not keys sent: of the 120 keys only k-3 exists here.
    EXPECT_EQ(test::await(local_->applySoftDeletes("expenses", true, keys)), 1);
    QList<qsizetype> placeholders;
    for (const QString& statement : log.statements()) {
      if (statement.contains("table_info")) continue;  // the table's columns, read once
      EXPECT_TRUE(statement.startsWith("UPDATE expenses SET deleted_at = ?") &&
                  statement.contains(" WHERE cloud_id IN ("))
          << statement.toStdString();
      // One placeholder belongs to deleted_at; the rest are keys, so 51 marks mean a chunk of 50.
      placeholders << statement.count('?') - 1;
    }
    EXPECT_EQ(placeholders, (QList<qsizetype>{50, 50, 20}));
  }
  EXPECT_EQ(localCount("expenses", "deleted_at IS NOT NULL"), 1);
  EXPECT_EQ(test::await(local_->applySoftDeletes("expenses", true, {})), 0);

  // With nothing stored yet, reading gives the default value instead of failing.
  EXPECT_EQ(local_->getSyncMeta(), SyncMeta{});
  SyncMeta meta{now_.toLocalTime(), 42, kUser};
  local_->updateSyncMeta(meta);
  local_->updateSyncMeta(meta);
  EXPECT_EQ(localCount("sync_meta"), 1);
  EXPECT_EQ(local_->getSyncMeta(), meta);
  db().execute("UPDATE sync_meta SET last_sync_at = 'garbage'");
  // A time that cannot be read discards the version too: the row still stores 42, but 0 comes
  // back.
  EXPECT_EQ(local_->getSyncMeta().lastSyncVersion, 0);
}

}  // namespace
}  // namespace brumelo
