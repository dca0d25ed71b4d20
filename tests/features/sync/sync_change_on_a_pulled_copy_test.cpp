// A change made here on a row the phone wrote is made on the copy a pull brought: however far the
// phone's clock runs ahead of this PC's, it is the later change until the phone changes the row
// again. Through the real push and pull against the backend double, the phone's changes made
// through the double as the other device would.
#include <gtest/gtest.h>

#include "features/expense/data/expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "services/category_service.h"
#include "support/event_loop.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncChangeOnAPulledCopyTest : public test::SessionSyncTest {
 protected:
  QString phoneNow() const { return now_.addSecs(600).toString(Qt::ISODateWithMs); }
  // The phone, its clock ten minutes ahead of this PC's, saves an expense `store`.
  void phoneSaves(const QString& cloudId, const QString& store) {
    QJsonObject row = cloudExpense(cloudId, 0, phoneNow());
    row.remove("id");
    row.remove("sync_version");
    row["store"] = store;
    sync_.write("sync_expenses", QJsonArray{row});
  }
  // The phone writes the backend's row of `cloudTable` again, with `column` set to `value`, at its
  // clock's time.
  void phoneChanges(const QString& cloudTable, const QString& cloudId, const QString& column, const QString& value) {
    QJsonObject row = cloudRowIn(cloudTable, cloudId);
    ASSERT_FALSE(row.isEmpty());
    row[column] = value;
    row["updated_at"] = phoneNow();
    row["source_device"] = "mobile";
    sync_.write(cloudTable, QJsonArray{row});
  }
  qint64 localId(const QString& cloudId) {
    return *db().queryFirst("SELECT id FROM expenses WHERE cloud_id = ?", {cloudId})->value("id").integer();
  }
  Row local(const QString& cloudId) { return *db().queryFirst("SELECT * FROM expenses WHERE cloud_id = ?", {cloudId}); }
  void edit(const QString& cloudId, const QString& store) { editStore(localId(cloudId), store); }
  void pull() {
    const auto pulled = test::await(container().read(syncServiceProvider.notifier).syncNow());
    ASSERT_TRUE(pulled.isSuccess());
    ASSERT_TRUE(pulled.data().errors.isEmpty());
    settle();
  }
  // A pull that brings the phone's rows down but fails for the gifticons: the watermark stays, so
  // the next pull brings the same copies again.
  void pullKeepingTheWatermark() {
    double_.failReadsNext("/rest/v1/sync_gifticons", 500, 1000);
    const auto pulled = test::await(container().read(syncServiceProvider.notifier).syncNow());
    ASSERT_TRUE(pulled.isSuccess());
    ASSERT_EQ(pulled.data().failedTableNames, QStringList{"gifticons"});
    double_.clearFaults();
    settle();
  }
};

// The PC's change waits, its uploads refused, until the same copy of the row is met again: by the
// next pull, or by the next push's comparison of what waited (and then by the pull). A row the phone changed again since
// the PC's copy is met by the change times, as before.
TEST_F(SyncChangeOnAPulledCopyTest, AChangeMadeOnAPulledCopyWinsOverThatCopyWhateverItsStamp) {
  enum class Meets { theNextPull, theNextPush };
  const struct {
    const char* name;
    bool removes;     // the PC deletes the row, else it edits it
    bool phoneAgain;  // the phone changes the row again after the PC's copy
  } cases[] = {
      {"an edit", false, false},
      {"a delete", true, false},
      {"an edit, the phone changing the row again later", false, true},
      {"a delete, the phone changing the row again later", true, true},
  };
  for (const Meets meets : {Meets::theNextPull, Meets::theNextPush}) {
    SCOPED_TRACE(meets == Meets::theNextPull ? "met by the next pull" : "met by the next push");
    const QString round = meets == Meets::theNextPull ? "pull" : "push";
    QStringList rows;
    for (const auto& c : cases) {
      rows << round + " " + c.name;
      phoneSaves(rows.last(), "phone");
    }
    pullKeepingTheWatermark();
    for (const QString& cloudId : rows) ASSERT_EQ(local(cloudId).value("store"), SqlValue("phone"));

    // A minute later by this PC's clock, still before the phone's stamps, the PC changes the rows
    // while the backend refuses every upload and delete.
    now_ = now_.addSecs(60);
    double_.failNext("/rest/v1/sync_expenses", 500, {}, 1000);
    for (qsizetype i = 0; i < rows.size(); ++i) {
      if (cases[i].removes)
        ExpenseDataSource(helper(), clock()).remove(localId(rows[i]));
      else
        edit(rows[i], "pc");
    }
    settlePushes();
    ASSERT_EQ(localCount("expenses", "is_dirty = 1"), 4);
    for (qsizetype i = 0; i < rows.size(); ++i) {
      if (!cases[i].phoneAgain) continue;
      now_ = now_.addSecs(1);
      phoneChanges("sync_expenses", rows[i], "store", "phone again");
    }
    double_.clearFaults();

    now_ = now_.addSecs(60);
    if (meets == Meets::theNextPull) {
      pull();
    } else {
      saveExpense("next push");
      ASSERT_TRUE(test::waitUntil([&] { return localCount("expenses", "is_dirty = 1") == 0; }));
      settle();
    }
    pull();

    for (qsizetype i = 0; i < rows.size(); ++i) {
      const auto& c = cases[i];
      SCOPED_TRACE(c.name);
      const Row here = local(rows[i]);
      const QJsonObject cloud = cloudRowIn("sync_expenses", rows[i]);
      const bool deleted = c.removes && !c.phoneAgain;
      const QString store = c.phoneAgain ? "phone again" : c.removes ? "phone" : "pc";
      EXPECT_EQ(!here.value("deleted_at").isNull(), deleted);
      EXPECT_EQ(cloud["deleted_at"].isString(), deleted);
      EXPECT_EQ(here.value("store").toDisplayText().toStdString(), store.toStdString());
      EXPECT_EQ(cloud["store"].toString().toStdString(), store.toStdString());
      EXPECT_EQ(here.value("is_dirty"), SqlValue(0));
    }
  }
}

// A category is deleted here for good: its delete, waiting for the backend, carries the copy it was
// made on, and the same copy pulled again, or read before the delete goes, does not bring the
// category back; a rename the phone made
// since is met by the change times, as before.
TEST_F(SyncChangeOnAPulledCopyTest, ACategoryDeletedOnAPulledCopyStaysDeletedOverThatCopy) {
  const struct {
    const char* name;
    bool phoneAgain;  // the phone renames the category again after the PC's copy
  } cases[] = {
      {"the phone does nothing more", false},
      {"the phone renames it again later", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    now_ = now_.addSecs(60);
    QString id;
    for (const Category& category : categoryService().addCategory(c.name, "🎁")) {
      if (category.name == c.name) id = category.id;
    }
    settle();
    phoneChanges("sync_categories", id, "name", "phone");
    pullKeepingTheWatermark();
    ASSERT_EQ(categoryService().getCategoryById(id)->name, "phone");

    now_ = now_.addSecs(60);
    double_.failNext("/rest/v1/sync_categories", 500, {}, 1000);
    categoryService().deleteCategory(id);
    settlePushes();
    ASSERT_EQ(localCount("sync_pending_deletes"), 1);
    if (c.phoneAgain) {
      now_ = now_.addSecs(1);
      phoneChanges("sync_categories", id, "name", "phone again");
    }
    double_.clearFaults();

    now_ = now_.addSecs(60);
    pull();
    settlePushes();
    pull();
    const bool deleted = !c.phoneAgain;
    const auto here = db().queryFirst("SELECT name FROM categories WHERE id = ?", {id});
    EXPECT_EQ(!here.has_value(), deleted);
    EXPECT_EQ(cloudRowIn("sync_categories", id)["deleted_at"].isString(), deleted);
    if (!deleted) {
      EXPECT_EQ(here->value("name"), SqlValue("phone again"));
      EXPECT_EQ(cloudRowIn("sync_categories", id)["name"].toString().toStdString(), "phone again");
    }
    EXPECT_EQ(localCount("sync_pending_deletes"), 0);
  }
}

}  // namespace
}  // namespace brumelo
