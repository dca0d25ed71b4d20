// What a refused upload or delete leaves is sent again, against the backend double over HTTP:
// deletes of every kind of row, the budget settings once a pull has compared them, and only ever
// for the account that made them.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "models/category.h"
#include "models/fixed_expense.h"
#include "data/expense_database.h"
#include "features/budget/data/budget_data_source.h"
#include "features/expense/data/expense_data_source.h"
#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncPushResendTest : public test::SyncTest {
 protected:
  SyncPushResendTest() {
    signIn();
    startPushSession();
  }
  ~SyncPushResendTest() override { endProcessAndItsPushes(); }
  // A new process signed in as `user`, its session started.
  void restartAs(const char* user) {
    endProcessAndItsPushes();
    test::await(client_->auth().signOut());
    signIn(user);
    startPushSession();
  }
  bool settled() { return pushService().pendingRows() == 0 && localCount("expenses", "is_dirty = 1") == 0; }
  // The cloud rows of `table` whose `column` holds `value`.
  QList<QJsonObject> cloudRowsWhere(const QString& table, const QString& column, const QString& value) {
    QList<QJsonObject> found;
    for (const QJsonValue& row : double_.tableRows(table)) {
      if (row[column].toString() == value) found << row.toObject();
    }
    return found;
  }
};

TEST_F(SyncPushResendTest, ARefusedDeleteGoesUpAtTheNextSessionStartAndItsMarkGoes) {
  struct Kind {
    const char* name;
    const char* cloudTable;
    std::function<QString()> create;  // answers the cloud row's key
    std::function<void(const QString&)> remove;
  };
  const Kind kinds[] = {
      {"expense", "sync_expenses",
       [this] {
         const qint64 id = saveExpense("deleted later");
         return *db().queryFirst("SELECT cloud_id FROM expenses WHERE id = ?", {id})->value("cloud_id").text();
       },
       [this](const QString& cloudId) {
         const auto id = db().queryFirst("SELECT id FROM expenses WHERE cloud_id = ?", {cloudId})->value("id");
         ExpenseDataSource(helper(), clock()).remove(*id.integer());
       }},
      {"fixed expense", "sync_fixed_expenses",
       [this] {
         saveRent("fixed-1");
         return QString("fixed-1");
       },
       [this](const QString& id) { FixedExpenseDataSource(helper(), clock()).remove(id); }},
      {"category", "sync_categories",
       [this] {
         Category c;
         c.id = "pet";
         c.name = "Pet";
         c.emoji = "pets";
         expenseDatabase().insertCategory(c);
         return QString("pet");
       },
       [this](const QString& id) { expenseDatabase().deleteCategory(id); }},
  };
  const QRegularExpression utcWithZone(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|\+00:00)$)");
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    restartAs(kUser);
    const QString key = kind.create();
    ASSERT_TRUE(test::waitUntil([&] { return cloudRowsWhere(kind.cloudTable, "cloud_id", key).size() == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0; }));

    // The backend refuses the delete; the process then ends.
    double_.failNext(QString("/rest/v1/") + kind.cloudTable, 500);
    test::LogCapture log;
    kind.remove(key);
    ASSERT_TRUE(test::waitUntil([&] { return log.contains("failed"); }));
    test::nextTurn();
    EXPECT_TRUE(cloudRowsWhere(kind.cloudTable, "cloud_id", key)[0]["deleted_at"].isNull());

    // The next process of the same account sends i
    restartAs(kUser);
    ASSERT_TRUE(test::waitUntil([&] {
      const auto rows = cloudRowsWhere(kind.cloudTable, "cloud_id", key);
      return rows.size() == 1 && rows[0]["deleted_at"].isString();
    }));
    EXPECT_TRUE(
        utcWithZone.match(cloudRowsWhere(kind.cloudTable, "cloud_id", key)[0]["deleted_at"].toString()).hasMatch())
        << cloudRowsWhere(kind.cloudTable, "cloud_id", key)[0]["deleted_at"].toString().toStdString();
    ASSERT_TRUE(test::waitUntil([&] {
      return pushService().pendingRows() == 0 && localCount("sync_pending_deletes") == 0 &&
             localCount("expenses", "is_dirty = 1") + localCount("fixed_expenses", "is_dirty = 1") == 0;
    }));
  }
}

TEST_F(SyncPushResendTest, RefusedBudgetSettingsGoUpWithTheNextPush) {
  newProcess();  // one whose pulls reach the backend
  startPushSession();
  saveRefusedBudgetSettings();

  // No new session: the next write of anything sends the settings, compared first with the
  // backend's copy (none).
  saveExpense("next push");
  ASSERT_TRUE(test::waitUntil([&] { return double_.tableRows("sync_budgets").size() == 1 && settled(); }));
  EXPECT_EQ(double_.tableRows("sync_budgets")[0].toObject()["monthly_budget"].toInteger(), 300000);
  ASSERT_TRUE(test::waitUntil([&] { return localCount("budgets", "is_dirty = 1") == 0; }));
}

TEST_F(SyncPushResendTest, WhatOneAccountLeftUnsentWaitsForThatAccount) {
  // The first account's row and category delete are refused; it signs ou
  saveExpense("kept");
  Category pet;
  pet.id = "pet";
  pet.name = "Pet";
  pet.emoji = "pets";
  expenseDatabase().insertCategory(pet);
  ASSERT_TRUE(
      test::waitUntil([&] { return settled() && cloudRowsWhere("sync_categories", "cloud_id", "pet").size() == 1; }));
  double_.failNext("/rest/v1/sync_expenses", 500);
  double_.failNext("/rest/v1/sync_categories", 500);
  test::LogCapture log;
  saveExpense("left by the first account");
  expenseDatabase().deleteCategory("pet");
  ASSERT_TRUE(test::waitUntil([&] { return log.count("failed") >= 2 && pushService().pendingRows() == 0; }));
  test::nextTurn();
  ASSERT_EQ(localCount("expenses", "is_dirty = 1"), 1);
  ASSERT_EQ(localCount("sync_pending_deletes"), 1);

  // Another account signs in on this PC and writes: its own row goes up, the first account's do no
  restartAs(kOtherUser);
  saveExpense("the second account's");
  ASSERT_TRUE(
      test::waitUntil([&] { return cloudRowsWhere("sync_expenses", "store", "the second account's").size() == 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0; }));
  test::nextTurn();
  EXPECT_TRUE(cloudRowsWhere("sync_expenses", "store", "left by the first account").isEmpty());
  EXPECT_TRUE(cloudRowsWhere("sync_categories", "cloud_id", "pet")[0]["deleted_at"].isNull());
  for (const QJsonObject& row : cloudRowsWhere("sync_expenses", "user_id", kOtherUser))
    EXPECT_EQ(row["store"].toString(), "the second account's");
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 1);
  EXPECT_EQ(localCount("sync_pending_deletes"), 1);

  // The first account's next session sends them, as that accoun
  restartAs(kUser);
  ASSERT_TRUE(test::waitUntil([&] {
    return cloudRowsWhere("sync_expenses", "store", "left by the first account").size() == 1 &&
           cloudRowsWhere("sync_categories", "cloud_id", "pet")[0]["deleted_at"].isString();
  }));
  EXPECT_EQ(cloudRowsWhere("sync_expenses", "store", "left by the first account")[0]["user_id"].toString(), kUser);
  ASSERT_TRUE(test::waitUntil([&] { return settled() && localCount("sync_pending_deletes") == 0; }));
}

// An upload and the budget settings' push held back by a pull, then made to wait by a long job
// while the session ends and another account signs in: the upload stays marked for the first
// account, nothing of it reaches the second one's cloud, and the first account's next session sends
// it. The settings, marked by their writer, go at once, to the first account's cloud; only their
// bookkeeping waits for the job.
TEST_F(SyncPushResendTest, WhatWaitedForALongJobGoesOnlyToTheSessionAndAccountThatMadeIt) {
  const qint64 id = saveExpense("first");
  BudgetDataSource budgets(helper(), clock());
  const qint64 settings = budgets.insert(BudgetEntity{std::nullopt, 100000, 0, 0, std::nullopt, std::nullopt});
  ASSERT_TRUE(test::waitUntil([&] {
    return settled() && double_.tableRows("sync_budgets").size() == 1 && localCount("budgets", "is_dirty = 1") == 0;
  }));
  // Written again while a pull holds the push: these wait for it.
  auto pull = pushService().holdForPull();
  Expense edited = *ExpenseDataSource(helper(), clock()).getById(id);
  edited.store = "made by the first account";
  ASSERT_EQ(ExpenseDataSource(helper(), clock()).update(edited), 1);
  ASSERT_EQ(budgets.update(BudgetEntity{settings, 200000, 0, 0, std::nullopt, std::nullopt}), 1);

  // A long job holds the ledger; the pull lets the push go, and the waiting upload is taken and
  // waits for the job.
  auto job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
  auto paused = std::make_unique<Transaction::Paused>(*job);
  pull.reset();
  ASSERT_TRUE(test::waitUntil([&] { return db().turnWaiterCount() >= 2; }));
  // The session ends, the second account signs in and its session starts.
  pushService().setSessionActive(false);
  test::await(client_->auth().signOut());
  signIn(kOtherUser);
  pushService().setSessionActive(true);
  paused.reset();
  job->commit();
  job.reset();
  ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0 && db().turnWaiterCount() == 0; }));
  test::nextTurn();
  EXPECT_TRUE(cloudRowsWhere("sync_expenses", "user_id", kOtherUser).isEmpty());
  EXPECT_TRUE(cloudRowsWhere("sync_budgets", "user_id", kOtherUser).isEmpty());
  EXPECT_EQ(localCount("expenses", QString("is_dirty = 1 AND dirty_user_id = '%1'").arg(kUser)), 1);
  EXPECT_EQ(localCount("budgets", "is_dirty = 1"), 0);
  EXPECT_EQ(cloudRowsWhere("sync_budgets", "user_id", kUser).size(), 1);

  // The first account's next session sends them, to its own cloud.
  pushService().setSessionActive(false);
  test::await(client_->auth().signOut());
  signIn(kUser);
  pushService().setSessionActive(true);
  ASSERT_TRUE(test::waitUntil([&] {
    return cloudRowsWhere("sync_expenses", "store", "made by the first account").size() == 1 &&
           double_.tableRows("sync_budgets").size() == 1 && settled();
  }));
  EXPECT_EQ(cloudRowsWhere("sync_expenses", "store", "made by the first account")[0]["user_id"].toString(), kUser);
  EXPECT_EQ(double_.tableRows("sync_budgets")[0].toObject()["monthly_budget"].toInteger(), 200000);
  EXPECT_EQ(double_.tableRows("sync_budgets")[0].toObject()["user_id"].toString(), kUser);
}

}  // namespace
}  // namespace brumelo
