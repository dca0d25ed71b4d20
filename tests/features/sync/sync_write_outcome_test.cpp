// A delete or the budget settings' push whose request failed: the backend refused it, or the client
// cannot tell whether the backend took it; and a write of the row made while such a request was on
// its way. Meanwhile the phone may change the row; the later change wins on both sides.
// Through the real push and pull against the backend double, the phone's changes made through the
// double as the other device would.
#include <gtest/gtest.h>

#include "features/budget/data/budget_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "services/category_service.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncWriteOutcomeTest : public test::SessionSyncTest {
 protected:
  QJsonObject cloudRow(const QString& cloudTable, const QString& cloudId) { return cloudRowIn(cloudTable, cloudId); }
  // Waits until nothing of the push is queued, in flight or on its way to a delete.
  void settleDeletes() {
    ASSERT_TRUE(test::waitUntil([&] { return pushService().deletesUnderWay() == 0; }));
    settle();
  }
};

TEST_F(SyncWriteOutcomeTest, ADeleteThatFailedGoesWithTheNextPushUnlessTheBackendsCopyIsLater) {
  enum class Failure { answerLost, dropped, refused };
  const struct {
    const char* name;
    bool category;  // else an expense
    Failure failure;
    bool phoneLater;  // the phone changes the row after the delete, made over its own live copy
  } cases[] = {
      {"expense: taken, its answer lost; the phone edits it later", false, Failure::answerLost, true},
      {"expense: refused; the phone edits it later", false, Failure::refused, true},
      {"expense: dropped before it arrived", false, Failure::dropped, false},
      {"category: taken, its answer lost; the phone renames it later", true, Failure::answerLost, true},
      {"category: refused; the phone renames it later", true, Failure::refused, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString cloudTable = c.category ? "sync_categories" : "sync_expenses";
    const QString path = "/rest/v1/" + cloudTable;
    const QString value = c.category ? "name" : "store";
    now_ = now_.addSecs(60);
    qint64 expense = 0;
    QString key;
    if (c.category) {
      categoryService().addCategory(c.name, "🎁");
      key = *db().queryFirst("SELECT id FROM categories WHERE name = ?", {c.name})->value("id").text();
    } else {
      expense = saveExpense(c.name);
      key = *db().queryFirst("SELECT cloud_id FROM expenses WHERE id = ?", {expense})->value("cloud_id").text();
    }
    ASSERT_TRUE(test::waitUntil([&] { return !cloudRow(cloudTable, key).isEmpty(); }));
    settle();

    // The delete's request fails.
    test::LogCapture log;
    now_ = now_.addSecs(1);
    if (c.failure == Failure::answerLost) double_.holdNext(path);
    if (c.failure == Failure::dropped) double_.dropNext(path);
    if (c.failure == Failure::refused) double_.failNext(path, 500);
    if (c.category)
      categoryService().deleteCategory(key);
    else
      ExpenseDataSource(helper(), clock()).remove(expense);
    if (c.failure == Failure::answerLost) {
      ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
      giveUpOnHeld();
    }
    ASSERT_TRUE(test::waitUntil([&] { return log.contains("softDelete(" + cloudTable); }));
    settleDeletes();
    EXPECT_EQ(cloudRow(cloudTable, key)["deleted_at"].isString(), c.failure == Failure::answerLost);

    if (c.phoneLater) {
      QJsonObject row = cloudRow(cloudTable, key);
      row[value] = "phone";
      row["updated_at"] = now_.addSecs(60).toString(Qt::ISODateWithMs);
      row["deleted_at"] = QJsonValue::Null;
      row["source_device"] = "mobile";
      sync_.write(cloudTable, QJsonArray{row});
    }

    // The next push compares the delete with the backend's copy of its row before it goes.
    now_ = now_.addSecs(120);
    const qint64 next = saveExpense("next push");
    ASSERT_TRUE(
        test::waitUntil([&] { return localCount("expenses", QString("is_dirty = 0 AND id = %1").arg(next)) == 1; }));
    settleDeletes();
    test::nextTurn();
    settleDeletes();
    if (c.phoneLater) {
      // The phone's change is the later one: the row is back here and stays on the backend.
      EXPECT_TRUE(cloudRow(cloudTable, key)["deleted_at"].isNull());
      EXPECT_EQ(cloudRow(cloudTable, key)[value].toString().toStdString(), "phone");
      const auto here =
          c.category
              ? db().queryFirst("SELECT name AS value FROM categories WHERE id = ? AND deleted_at IS NULL", {key})
              : db().queryFirst("SELECT store AS value FROM expenses WHERE id = ? AND deleted_at IS NULL", {expense});
      EXPECT_TRUE(here.has_value());
      if (here) {
        EXPECT_EQ(here->value("value"), SqlValue("phone"));
      }
    } else {
      // The delete never arrived, and the backend's copy is older: it goes.
      EXPECT_TRUE(cloudRow(cloudTable, key)["deleted_at"].isString());
    }
    EXPECT_EQ(localCount("expenses", "is_dirty = 1") + localCount("categories", "is_dirty = 1"), 0);
    EXPECT_EQ(localCount("sync_pending_deletes"), 0);
  }
}

// The budget settings' push is compared the same way: the phone's later settings stay on both sides.
TEST_F(SyncWriteOutcomeTest, BudgetSettingsWhosePushFailedGoWithTheNextPushUnlessTheBackendsCopyIsLater) {
  enum class Failure { answerLost, dropped, refused };
  const struct {
    const char* name;
    Failure failure;
    bool phoneLater;
  } cases[] = {
      {"taken, its answer lost; the phone changes them later", Failure::answerLost, true},
      {"refused; the phone changes them later", Failure::refused, true},
      {"dropped before they arrived", Failure::dropped, false},
  };
  const QString path = "/rest/v1/sync_budgets";
  BudgetDataSource budgets(helper(), clock());
  const qint64 settings = budgets.insert(BudgetEntity{std::nullopt, 100000, 0, 0, std::nullopt, std::nullopt});
  const auto cloudBudget = [&]() -> qint64 {
    const QJsonArray rows = double_.tableRows("sync_budgets");
    return rows.isEmpty() ? 0 : rows[0]["monthly_budget"].toInteger();
  };
  const auto localBudget = [&] { return budgets.getCurrent()->monthlyBudget; };
  const auto settled = [&] { return pushService().requestsInFlight() == 0 && pushService().pendingRows() == 0; };
  qint64 amount = 100000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(test::waitUntil([&] { return cloudBudget() == amount && settled(); }));
    test::nextTurn();

    // The push of new settings fails.
    test::LogCapture log;
    now_ = now_.addSecs(60);
    if (c.failure == Failure::answerLost) double_.holdNext(path);
    if (c.failure == Failure::dropped) double_.dropNext(path);
    if (c.failure == Failure::refused) double_.failNext(path, 500);
    const qint64 pc = amount + 1000;
    ASSERT_EQ(budgets.update(BudgetEntity{settings, pc, 0, 0, std::nullopt, std::nullopt}), 1);
    if (c.failure == Failure::answerLost) {
      ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
      giveUpOnHeld();
    }
    ASSERT_TRUE(test::waitUntil([&] { return log.contains("upsertRows(sync_budgets) failed") && settled(); }));
    test::nextTurn();
    ASSERT_EQ(localCount("budgets", "is_dirty = 1"), 1);
    const qint64 phone = amount + 2000;
    if (c.phoneLater) {
      QJsonObject row = double_.tableRows("sync_budgets")[0].toObject();
      row["monthly_budget"] = phone;
      row["updated_at"] = now_.addSecs(60).toString(Qt::ISODateWithMs);
      row["source_device"] = "mobile";
      sync_.write("sync_budgets", QJsonArray{row});
    }

    // The next push compares the settings with the backend's copy before they go.
    now_ = now_.addSecs(120);
    const qint64 next = saveExpense("next push");
    amount = c.phoneLater ? phone : pc;
    ASSERT_TRUE(test::waitUntil(
        [&] { return localCount("expenses", QString("is_dirty = 0 AND id = %1").arg(next)) == 1 && settled(); }));
    test::nextTurn();
    ASSERT_TRUE(test::waitUntil(settled));
    EXPECT_EQ(cloudBudget(), amount);
    EXPECT_EQ(localBudget(), amount);
    EXPECT_EQ(localCount("budgets", "is_dirty = 1"), 0);
  }
}

// A delete or an edit made while the row's upload was on its way waits for it; when the upload
// ends without telling whether the backend took it, the write that waited was made before the
// phone's change of the meantime and is compared with the backend's copy before it goes.
TEST_F(SyncWriteOutcomeTest, AWriteThatWaitedBehindAnUploadOfUnknownOutcomeIsComparedBeforeItGoes) {
  const struct {
    const char* name;
    bool remove;  // else an edit
  } cases[] = {{"a delete", true}, {"an edit", false}};
  const QString path = "/rest/v1/sync_expenses";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    now_ = now_.addSecs(60);
    double_.holdNext(path);
    const qint64 expense = saveExpense(c.name);
    ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
    const QString key = *db().queryFirst("SELECT cloud_id FROM expenses WHERE id = ?", {expense})->value("cloud_id").text();

    // The PC's write waits behind the upload; the phone changes the row later.
    now_ = now_.addSecs(1);
    if (c.remove) {
      ExpenseDataSource(helper(), clock()).remove(expense);
    } else {
      Expense edited = *ExpenseDataSource(helper(), clock()).getById(expense);
      edited.store = "pc";
      ASSERT_EQ(ExpenseDataSource(helper(), clock()).update(edited), 1);
      ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 2; }));
    }
    QJsonObject row = cloudRow("sync_expenses", key);
    row["store"] = "phone";
    row["updated_at"] = now_.addSecs(60).toString(Qt::ISODateWithMs);
    row["source_device"] = "mobile";
    sync_.write("sync_expenses", QJsonArray{row});

    giveUpOnHeld();
    ASSERT_TRUE(test::waitUntil([&] { return log.contains("rows may have reached the backend"); }));
    settleDeletes();
    EXPECT_TRUE(cloudRow("sync_expenses", key)["deleted_at"].isNull());
    EXPECT_EQ(cloudRow("sync_expenses", key)["store"].toString().toStdString(), "phone");

    // The phone's change is the later one: it stands on both sides, also after a pull.
    ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
    settleDeletes();
    EXPECT_TRUE(cloudRow("sync_expenses", key)["deleted_at"].isNull());
    EXPECT_EQ(cloudRow("sync_expenses", key)["store"].toString().toStdString(), "phone");
    const auto here = db().queryFirst("SELECT store FROM expenses WHERE id = ? AND deleted_at IS NULL", {expense});
    EXPECT_TRUE(here.has_value());
    if (here) {
      EXPECT_EQ(here->value("store"), SqlValue("phone"));
    }
    EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
  }
}

// The budget settings changed again while their push was on its way are compared the same way.
TEST_F(SyncWriteOutcomeTest, SettingsChangedBehindAPushOfUnknownOutcomeAreComparedBeforeTheyGo) {
  BudgetDataSource budgets(helper(), clock());
  const qint64 settings = budgets.insert(BudgetEntity{std::nullopt, 100000, 0, 0, std::nullopt, std::nullopt});
  const auto cloudBudget = [&]() -> qint64 {
    const QJsonArray rows = double_.tableRows("sync_budgets");
    return rows.isEmpty() ? 0 : rows[0]["monthly_budget"].toInteger();
  };
  const auto settled = [&] { return pushService().requestsInFlight() == 0 && pushService().pendingRows() == 0; };
  ASSERT_TRUE(test::waitUntil([&] { return cloudBudget() == 100000 && settled(); }));
  test::nextTurn();

  test::LogCapture log;
  now_ = now_.addSecs(60);
  double_.holdNext("/rest/v1/sync_budgets");
  ASSERT_EQ(budgets.update(BudgetEntity{settings, 101000, 0, 0, std::nullopt, std::nullopt}), 1);
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  now_ = now_.addSecs(1);
  ASSERT_EQ(budgets.update(BudgetEntity{settings, 102000, 0, 0, std::nullopt, std::nullopt}), 1);
  QJsonObject row = double_.tableRows("sync_budgets")[0].toObject();
  row["monthly_budget"] = 103000;
  row["updated_at"] = now_.addSecs(60).toString(Qt::ISODateWithMs);
  row["source_device"] = "mobile";
  sync_.write("sync_budgets", QJsonArray{row});

  giveUpOnHeld();
  ASSERT_TRUE(test::waitUntil(
      [&] { return log.contains("pushSingleton(budgets) not sent") || cloudBudget() == 102000; }));
  ASSERT_TRUE(test::waitUntil([&] { return settled() && localCount("budgets", "is_dirty = 1") == 0; }));
  test::nextTurn();
  EXPECT_EQ(cloudBudget(), 103000);
  EXPECT_EQ(budgets.getCurrent()->monthlyBudget, 103000);
  EXPECT_EQ(localCount("budgets", "is_dirty = 1"), 0);
}

}  // namespace
}  // namespace brumelo
