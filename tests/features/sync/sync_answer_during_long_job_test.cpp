// An upload answered while a long job (an import, a bulk save) holds the ledger: the row's next
// push (its delete, the settings' next values) goes at once, not after the job, so that it never
// lands over a change the phone makes meanwhile; the upload's bookkeeping waits for the job and
// leaves the later push's own marks, records and notes as they are.
// Through the real push and pull against the backend double, the phone's changes made through the
// double as the other device would.
#include <gtest/gtest.h>

#include "features/budget/data/budget_data_source.h"
#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "support/event_loop.h"
#include "support/log_capture.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncAnswerDuringLongJobTest : public test::SessionSyncTest {
 protected:
  // Waits until nothing of the push is queued, on its way, or waiting for the write turn.
  void settleAll() {
    ASSERT_TRUE(test::waitUntil([&] {
      return pushService().deletesUnderWay() == 0 && pushService().requestsInFlight() == 0 &&
             pushService().pendingRows() == 0 && db().turnWaiterCount() == 0;
    }));
    test::nextTurn();
  }
};

TEST_F(SyncAnswerDuringLongJobTest, ARowsNextPushGoesWhileTheJobRunsAndThePhonesLaterChangeHolds) {
  enum class Kind { expense, fixedExpense, settings };
  const struct {
    const char* name;
    Kind kind;
    bool refused;  // the backend refuses the next push: it goes with a later one, compared first
  } cases[] = {
      {"an expense deleted", Kind::expense, false},
      {"a fixed expense deleted", Kind::fixedExpense, false},
      {"the budget settings changed again", Kind::settings, false},
      {"an expense deleted, the delete refused", Kind::expense, true},
  };
  BudgetDataSource budgets(helper(), clock());
  const qint64 settings = budgets.insert(BudgetEntity{std::nullopt, 100000, 0, 0, std::nullopt, std::nullopt});
  settleAll();
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++round;
    const QString cloudTable =
        c.kind == Kind::settings ? "sync_budgets" : c.kind == Kind::expense ? "sync_expenses" : "sync_fixed_expenses";
    const QString path = "/rest/v1/" + cloudTable;
    const QString rent = QString("rent-%1").arg(round);
    const qint64 pcAmount = 200000 + round;
    const qint64 phoneAmount = 300000 + round;

    // The row's upload is on its way; then the row is deleted (the settings changed again).
    now_ = now_.addSecs(60);
    double_.holdNext(path);
    qint64 expense = 0;
    if (c.kind == Kind::expense) expense = saveExpense(c.name);
    if (c.kind == Kind::fixedExpense) saveRent(rent);
    if (c.kind == Kind::settings) budgets.update(BudgetEntity{settings, pcAmount - 1, 0, 0, std::nullopt, std::nullopt});
    ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
    const QString key =
        c.kind == Kind::expense
            ? *db().queryFirst("SELECT cloud_id FROM expenses WHERE id = ?", {expense})->value("cloud_id").text()
            : rent;
    const auto cloudRow = [&] {
      return c.kind == Kind::settings ? double_.tableRows("sync_budgets")[0].toObject() : cloudRowIn(cloudTable, key);
    };
    now_ = now_.addSecs(1);
    if (c.refused) double_.failWritesNext(path, 500);
    test::LogCapture log;
    if (c.kind == Kind::expense) ExpenseDataSource(helper(), clock()).remove(expense);
    if (c.kind == Kind::fixedExpense) FixedExpenseDataSource(helper(), clock()).remove(rent);
    if (c.kind == Kind::settings) budgets.update(BudgetEntity{settings, pcAmount, 0, 0, std::nullopt, std::nullopt});
    const QDateTime deletedHere = now_;
    now_ = now_.addSecs(30);

    // A long job takes the ledger, and the upload is answered.
    auto job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
    auto paused = std::make_unique<Transaction::Paused>(*job);
    double_.releaseHeld();
    EXPECT_TRUE(test::waitUntil([&] {
      if (c.refused) return log.contains("the delete was not done");
      return c.kind == Kind::settings ? cloudRow()["monthly_budget"].toInteger() == pcAmount
                                      : cloudRow()["deleted_at"].isString();
    })) << "the next push waited for the long job";
    // A delete goes with the time the user deleted the row, not the time it is sent.
    if (c.kind != Kind::settings && !c.refused) {
      const QDateTime sent = QDateTime::fromString(cloudRow()["deleted_at"].toString(), Qt::ISODateWithMs);
      EXPECT_EQ(sent.toUTC().toString(Qt::ISODateWithMs).toStdString(),
                deletedHere.toUTC().toString(Qt::ISODateWithMs).toStdString());
    }

    // The phone changes the row later, over its own live copy.
    now_ = now_.addSecs(60);
    QJsonObject phone = cloudRow();
    if (c.kind == Kind::settings) {
      phone["monthly_budget"] = phoneAmount;
    } else {
      phone[c.kind == Kind::expense ? "store" : "name"] = "phone";
      phone["deleted_at"] = QJsonValue::Null;
    }
    phone["updated_at"] = now_.toString(Qt::ISODateWithMs);
    phone["source_device"] = "mobile";
    sync_.write(cloudTable, QJsonArray{phone});

    paused.reset();
    job->commit();
    job.reset();
    settleAll();
    // The next push sends only its own row.
    saveExpense("next push");
    settleAll();
    const auto phonesCopyHolds = [&] {
      const QJsonObject row = cloudRow();
      if (c.kind == Kind::settings) return row["monthly_budget"].toInteger() == phoneAmount;
      return row["deleted_at"].isNull() && row[c.kind == Kind::expense ? "store" : "name"].toString() == "phone";
    };
    EXPECT_TRUE(phonesCopyHolds());

    // A pull brings the phone's later change here, and nothing goes over it.
    ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
    settleAll();
    EXPECT_TRUE(phonesCopyHolds());
    if (c.kind == Kind::settings) {
      EXPECT_EQ(budgets.getCurrent()->monthlyBudget, phoneAmount);
    } else if (c.kind == Kind::expense) {
      EXPECT_EQ(localCount("expenses", QString("id = %1 AND deleted_at IS NULL AND store = 'phone'").arg(expense)), 1);
    } else {
      EXPECT_EQ(localCount("fixed_expenses", "id = '" + rent + "' AND deleted_at IS NULL AND name = 'phone'"), 1);
    }
    EXPECT_EQ(localCount("expenses", "is_dirty = 1") + localCount("fixed_expenses", "is_dirty = 1") +
                  localCount("budgets", "is_dirty = 1"),
              0);
    EXPECT_EQ(localCount("sync_pending_deletes"), 0);
  }
}

// The rows left to send are read once the job has ended; a row whose upload was answered while it
// ran is not among them, though its mark is cleared only after the job: it is not sent again over
// the phone's later change.
TEST_F(SyncAnswerDuringLongJobTest, ARowAnsweredWhileTheJobRanIsNotSentAgainAfterIt) {
  double_.holdNext("/rest/v1/sync_expenses");
  const qint64 expense = saveExpense("pc");
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  const QString key =
      *db().queryFirst("SELECT cloud_id FROM expenses WHERE id = ?", {expense})->value("cloud_id").text();

  auto job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
  auto paused = std::make_unique<Transaction::Paused>(*job);
  pushService().resendDirtyRows();  // as a pull that lets a table go does
  double_.releaseHeld();
  ASSERT_TRUE(test::waitUntil([&] { return db().turnWaiterCount() >= 2 && double_.heldReplies() == 0; }));
  now_ = now_.addSecs(60);
  QJsonObject phone = cloudRowIn("sync_expenses", key);
  phone["store"] = "phone";
  phone["updated_at"] = now_.toString(Qt::ISODateWithMs);
  phone["source_device"] = "mobile";
  sync_.write("sync_expenses", QJsonArray{phone});
  paused.reset();
  job->commit();
  job.reset();
  settleAll();

  EXPECT_EQ(cloudRowIn("sync_expenses", key)["store"].toString().toStdString(), "phone");
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

}  // namespace
}  // namespace brumelo
