// A row written while an earlier upload of it is still on its way waits in the push's queue behind
// that upload. When the session ends first, the row stays marked and belongs to the resend of the
// next session, which a pull compares with the backend's copy: it does not go up from the queue
// once the old upload ends. Through the real push and pull against the backend double.
#include <gtest/gtest.h>

#include "features/expense/data/expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "support/event_loop.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncQueueAcrossSessionsTest : public test::SessionSyncTest {
 protected:
  QJsonObject cloudRow(const QString& cloudId) {
    return cloudRowIn("sync_expenses", cloudId);
  }
  Row local(qint64 id) { return *db().queryFirst("SELECT * FROM expenses WHERE id = ?", {id}); }
};

TEST_F(SyncQueueAcrossSessionsTest, AnEditQueuedWhenItsSessionEndedWaitsForTheNextSessionsPull) {
  // The backend takes the upload, and its answer hangs; the user's edit waits behind it.
  double_.holdNext("/rest/v1/sync_expenses");
  const qint64 id = saveExpense("pc");
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  const QString cloudId = *local(id).value("cloud_id").text();
  now_ = now_.addSecs(10);
  ExpenseDataSource expenses(helper(), clock());
  Expense e = *expenses.getById(id);
  e.store = "pc edit";
  ASSERT_EQ(expenses.update(e), 1);
  test::nextTurn();

  // The session ends, the phone deletes the row later, and the next session starts.
  SyncService& service = container().read(syncServiceProvider.notifier);
  service.setSessionActive(false);
  QJsonObject row = cloudRow(cloudId);
  const QString at = now_.addSecs(60).toUTC().toString(Qt::ISODateWithMs);
  row["updated_at"] = at;
  row["deleted_at"] = at;
  row["source_device"] = "mobile";
  sync_.write("sync_expenses", QJsonArray{row});
  now_ = now_.addSecs(120);
  service.setSessionActive(true);

  // The old upload ends: the edit does not go from the queue over the phone's later delete.
  giveUpOnHeld();
  settle();
  EXPECT_FALSE(cloudRow(cloudId)["deleted_at"].isNull());
  EXPECT_EQ(cloudRow(cloudId)["store"].toString(), "pc");

  // The session's pull compares it: the phone's delete is the later change, on both sides.
  ASSERT_TRUE(test::await(service.smartPull()).isSuccess());
  settle();
  EXPECT_FALSE(cloudRow(cloudId)["deleted_at"].isNull());
  EXPECT_FALSE(local(id).value("deleted_at").isNull());
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

}  // namespace
}  // namespace brumelo
