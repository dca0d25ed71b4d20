#pragma once
// The fixture of the tests in which two devices write the same rows: the real push and pull against
// the backend double, the phone's changes made through the double as the other device would.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/backend/backend_client.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_data_source.h"
#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "services/category_service.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

namespace brumelo {

class SyncLaterChangeTest : public test::SessionSyncTest {
 protected:
  QString cloudIdOf(qint64 id) {
    return *db().queryFirst("SELECT cloud_id FROM expenses WHERE id = ?", {id})->value("cloud_id").text();
  }
  QJsonObject cloudRow(const QString& cloudId) {
    return cloudRowIn("sync_expenses", cloudId);
  }
  // The phone writes the row again at `at` (UTC), with `store`, or deletes it.
  void phoneWrites(const QString& cloudId, const QString& at, const QString& store, bool deletes = false) {
    QJsonObject row = cloudRow(cloudId);
    row["store"] = store;
    row["updated_at"] = at;
    row["source_device"] = "mobile";
    if (deletes) row["deleted_at"] = at;
    writeElsewhere(row);
  }
  void writeElsewhere(const QJsonObject& row) { sync_.write("sync_expenses", QJsonArray{row}); }
  Row local(qint64 id) { return *db().queryFirst("SELECT * FROM expenses WHERE id = ?", {id}); }
  // Saves an expense whose upload the backend takes while the client gives up on the answer. The
  // client reads the row back at once; unless `readBack`, that read fails too, and the row stays
  // marked, its copy on the backend. Answers its id.
  qint64 saveExpenseAnswerLost(const QString& store, bool readBack = false) {
    double_.holdNext("/rest/v1/sync_expenses");
    const qint64 id = saveExpense(store);
    EXPECT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
    if (!readBack) double_.failReadsNext("/rest/v1/sync_expenses", 500);
    giveUpOnHeld();
    EXPECT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0; }));
    settle();
    return id;
  }
  // An expense saved here and uploaded, which the phone then renames to `name` and deletes; this
  // PC's clock moves ten minutes on. Answers its id.
  qint64 savedRenamedAndDeletedByThePhone(const QString& name) {
    const qint64 id = saveExpense("pc");
    settle();
    const QString cloudId = cloudIdOf(id);
    EXPECT_FALSE(cloudRow(cloudId).isEmpty());
    phoneWrites(cloudId, now_.addSecs(10).toString(Qt::ISODateWithMs), name);
    phoneWrites(cloudId, now_.addSecs(20).toString(Qt::ISODateWithMs), name, true);
    now_ = now_.addSecs(600);
    return id;
  }
  // Edits the row here; the client gives up on its upload, still on its way to the backend (which
  // never does its work), and the read back fails.
  void editGivenUpOnItsWay(qint64 id, const QString& store) {
    double_.holdRequestNext("/rest/v1/sync_expenses", 1, "POST");
    edit(id, store);
    ASSERT_TRUE(test::waitUntil([&] { return double_.heldRequests().size() == 1; }));
    double_.failReadsNext("/rest/v1/sync_expenses", 500);
    giveUpOnHeld();
    settle();
  }
  // The change here still waits, the backend holding the row deleted; the next 동기화 brings it
  // back live with `store` on both sides, nothing left to send.
  void expectBackOnBothSides(qint64 id, const QString& store) {
    const QString cloudId = cloudIdOf(id);
    ASSERT_EQ(local(id).value("is_dirty"), SqlValue(1));
    ASSERT_TRUE(cloudRow(cloudId)["deleted_at"].isString());
    ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
    settle();
    EXPECT_TRUE(cloudRow(cloudId)["deleted_at"].isNull());
    EXPECT_EQ(cloudRow(cloudId)["store"].toString(), store);
    EXPECT_TRUE(local(id).value("deleted_at").isNull());
    EXPECT_EQ(local(id).value("is_dirty"), SqlValue(0));
  }
  // Uploads of categories whose answers the backend holds fill every request slot.
  void fillRequestSlots() {
    double_.holdNext("/rest/v1/sync_categories", SyncPushService::kMaxInFlight);
    for (int i = 0; i < SyncPushService::kMaxInFlight; ++i) {
      now_ = now_.addSecs(1);
      categoryService().addCategory(QString("filler %1").arg(i), "🎁");
    }
    ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == SyncPushService::kMaxInFlight; }));
  }
  void edit(qint64 id, const QString& store) {
    Expense e = *ExpenseDataSource(helper(), clock()).getById(id);
    e.store = store;
    ASSERT_EQ(ExpenseDataSource(helper(), clock()).update(e), 1);
  }

  // A category added here a second after the last one (its id is the time it was made); answers
  // its id.
  QString addCategory(const QString& name) {
    now_ = now_.addSecs(1);
    for (const Category& c : categoryService().addCategory(name, "🎁")) {
      if (c.name == name) return c.id;
    }
    ADD_FAILURE() << "not added: " << name.toStdString();
    return {};
  }
  QJsonObject cloudCategory(const QString& id) {
    for (const QJsonValue& row : double_.tableRows("sync_categories")) {
      if (row["cloud_id"].toString() == id) return row.toObject();
    }
    return {};
  }
  // The phone renames the category at `at` (UTC).
  void phoneRenames(const QString& id, const QDateTime& at, const QString& name) {
    QJsonObject row = cloudCategory(id);
    ASSERT_FALSE(row.isEmpty());
    row["name"] = name;
    row["updated_at"] = at.toString(Qt::ISODateWithMs);
    row["source_device"] = "mobile";
    sync_.write("sync_categories", QJsonArray{row});
  }
  std::optional<Row> liveCategory(const QString& id) {
    return db().queryFirst("SELECT * FROM categories WHERE id = ? AND deleted_at IS NULL", {id});
  }
};

}  // namespace brumelo
