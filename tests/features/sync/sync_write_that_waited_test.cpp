// A write of this PC that did not go at once, queued behind its row's upload whose answer hangs or
// waiting for a request slot that hung uploads of other rows hold, meets the phone's change of the
// meantime when its turn comes: it is compared with the backend's copy of its row first, and goes
// only where that copy is not the later change. Through the real push against the backend double,
// the phone's changes made through the double as the other device would.
#include <gtest/gtest.h>

#include "features/expense/data/expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "services/category_service.h"
#include "support/event_loop.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncWriteThatWaitedTest : public test::SessionSyncTest {
 protected:
  QString cloudIdOf(qint64 id) {
    return *db().queryFirst("SELECT cloud_id FROM expenses WHERE id = ?", {id})->value("cloud_id").text();
  }
  QJsonObject cloudRow(qint64 id) { return cloudRowIn("sync_expenses", cloudIdOf(id)); }
  Row local(qint64 id) { return *db().queryFirst("SELECT * FROM expenses WHERE id = ?", {id}); }
};

TEST_F(SyncWriteThatWaitedTest, AWriteThatWaitedGoesOnlyWhereTheBackendsCopyIsNotTheLaterChange) {
  enum class Wait { behindItsRow, forASlot };
  const struct {
    const char* name;
    Wait wait;
    bool remove;      // the PC deletes the expense, else it edits it
    bool phoneEdits;  // the phone edits the expense while the PC's write waits
  } cases[] = {
      {"an edit behind its row's upload; the phone edits meanwhile", Wait::behindItsRow, false, true},
      {"a delete behind its row's upload; the phone edits meanwhile", Wait::behindItsRow, true, true},
      {"an edit waiting for a slot; the phone edits meanwhile", Wait::forASlot, false, true},
      {"a delete waiting for a slot; the phone edits meanwhile", Wait::forASlot, true, true},
      {"an edit behind its row's upload; the phone does nothing", Wait::behindItsRow, false, false},
      {"a delete waiting for a slot; the phone does nothing", Wait::forASlot, true, false},
  };
  int fillers = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    now_ = now_.addSecs(60);
    const qint64 expense = saveExpense("pc 1");
    ASSERT_TRUE(test::waitUntil([&] { return !cloudRow(expense).isEmpty(); }));
    settlePushes();

    if (c.wait == Wait::behindItsRow) {
      // The row's own upload reaches the backend; its answer hangs.
      double_.holdNext("/rest/v1/sync_expenses");
      now_ = now_.addSecs(1);
      editStore(expense, "pc 2");
    } else {
      // Uploads of other rows whose answers hang take every request slot.
      double_.holdNext("/rest/v1/sync_categories", SyncPushService::kMaxInFlight);
      for (int i = 0; i < SyncPushService::kMaxInFlight; ++i) {
        now_ = now_.addSecs(1);
        categoryService().addCategory(QString("filler %1").arg(++fillers), "🎁");
      }
    }
    ASSERT_TRUE(test::waitUntil([&] {
      return double_.heldReplies() == (c.wait == Wait::behindItsRow ? 1 : SyncPushService::kMaxInFlight);
    }));

    // The PC's write waits; the phone edits the expense after it.
    now_ = now_.addSecs(1);
    if (c.remove)
      ExpenseDataSource(helper(), clock()).remove(expense);
    else
      editStore(expense, "pc 3");
    test::nextTurn();
    if (c.phoneEdits) {
      QJsonObject row = cloudRow(expense);
      row["store"] = "phone";
      row["updated_at"] = now_.addSecs(30).toString(Qt::ISODateWithMs);
      row["source_device"] = "mobile";
      sync_.write("sync_expenses", QJsonArray{row});
    }

    // The hung answers reach the client still waiting for them: the write's turn comes.
    double_.releaseHeld();
    settlePushes();
    test::nextTurn();
    settlePushes();
    const QJsonObject cloud = cloudRow(expense);
    const Row here = local(expense);
    if (c.phoneEdits) {
      // The phone's change is the later one: it stands on both sides.
      EXPECT_TRUE(cloud["deleted_at"].isNull());
      EXPECT_EQ(cloud["store"].toString().toStdString(), "phone");
      EXPECT_TRUE(here.value("deleted_at").isNull());
      EXPECT_EQ(here.value("store"), SqlValue("phone"));
    } else if (c.remove) {
      EXPECT_TRUE(cloud["deleted_at"].isString());
      EXPECT_FALSE(here.value("deleted_at").isNull());
    } else {
      EXPECT_EQ(cloud["store"].toString().toStdString(), "pc 3");
      EXPECT_EQ(here.value("store"), SqlValue("pc 3"));
    }
    EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
  }
}

// The write waits behind its row's upload; its comparison's read is answered at once by the
// backend, but the answer reaches the client only once the phone has edited the row, later than the
// client's time-out after it was asked (the computer slept). The copy it brings is no longer what
// the backend holds: the comparison is made again, and the phone's later edit stands on both sides.
TEST_F(SyncWriteThatWaitedTest, AComparisonHeardLaterThanTheTimeOutIsMadeAgain) {
  const QString path = "/rest/v1/sync_expenses";
  const qint64 expense = saveExpense("pc 1");
  ASSERT_TRUE(test::waitUntil([&] { return !cloudRow(expense).isEmpty(); }));
  settlePushes();
  double_.holdNext(path);
  now_ = now_.addSecs(1);
  editStore(expense, "pc 2");
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  now_ = now_.addSecs(1);
  editStore(expense, "pc 3");
  test::nextTurn();

  // The upload's answer comes; the waiting write's comparison reads the row, and that answer hangs.
  double_.holdNext(path);
  double_.releaseHeld();
  const auto comparisonHeld = [&] {
    const QList<DoubleCall> held = double_.heldAwaited();
    return held.size() == 1 && held.first().method == "GET";
  };
  ASSERT_TRUE(test::waitUntil(comparisonHeld));
  QJsonObject row = cloudRow(expense);
  row["store"] = "phone";
  row["updated_at"] = now_.addSecs(30).toString(Qt::ISODateWithMs);
  row["source_device"] = "mobile";
  sync_.write("sync_expenses", QJsonArray{row});
  now_ = now_.addSecs(600);
  double_.releaseHeld();
  settlePushes();
  test::nextTurn();
  settlePushes();
  EXPECT_EQ(cloudRow(expense)["store"].toString().toStdString(), "phone");
  EXPECT_EQ(local(expense).value("store"), SqlValue("phone"));
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

}  // namespace
}  // namespace brumelo
