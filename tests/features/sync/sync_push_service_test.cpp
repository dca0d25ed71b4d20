/*
 * Drives the push service directly against an in-process backend double, without HTTP, and checks
 * both what the double recorded and what the ledger row looks like afterwards. Rows, deletes and
 * the budget singleton are handed to the service as a data source would after a write; with the
 * double's gate open, a push has run to its end when the call returns, so most tests check
 * straight after it. Closing the gate leaves an upload recorded but unanswered, which gives a test
 * time to change the row in between. The second fixture replaces the clock, because the session
 * checks that follow uploads are spaced by time.
 */
#include "features/sync/data/sync_push_service.h"

#include <gtest/gtest.h>

#include "support/ledger_fixture.h"
#include "core/providers/clock_provider.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

class SyncPushServiceTest : public test::LedgerTest {
 protected:
  // Bound once, when the fixture is built, so a test here must not call resetLedger() and go on
  // using it. The session fixture below does reset its ledger and asks pushService() anew each
  // time.
  SyncPushService& push = pushService();
};

TEST_F(SyncPushServiceTest, NothingIsSentWhileTheSessionIsInactiveOrForOtherTables) {
  auto backend = std::make_shared<test::RecordingPushBackend>();
  push.setCloud(backend);
  push.pushRow("expenses", Row{{"id", 1}});
  push.pushDelete("categories", "food");
  push.pushSingleton(Row{{"id", 1}});
  EXPECT_TRUE(backend->calls.empty());
  push.setSessionActive(true);
  // The session is active from here on, so only the table can be the reason that nothing goes out.
  // The delete carries a cloud id for the same purpose: a missing one would also stop it.
  push.pushRow("notification_settings", Row{{"id", 1}});
  push.pushDelete("batch_receipt_queue", "x", QString("c"));
  EXPECT_TRUE(backend->calls.empty());
}

TEST_F(SyncPushServiceTest, DeletesNeedACloudIdWhereRowsGetGeneratedOnes) {
  auto backend = recordPushes();
  test::LogCapture log;
  // 5 is only the local id, which names no cloud row. A category's own id doubles as its cloud id,
  // so "food" below needs no third argument.
  push.pushDelete("expenses", 5);
  EXPECT_TRUE(log.contains("[SyncPush] pushDelete(expenses) skipped: no cloud_id for needsCloudId table"));
  push.pushDelete("categories", "food");
  push.pushDelete("expenses", 5, QString("c-5"));
  // The skipped delete is not among the calls, so index 0 is the category and index 1 the expense.
  ASSERT_EQ(backend->deletes().size(), 2u);
  EXPECT_EQ(backend->deletes()[0].cloudId, "food");
  EXPECT_EQ(backend->deletes()[1].backendTable, "sync_expenses");
  EXPECT_EQ(backend->deletes()[1].cloudId, "c-5");
}

// The cloud id made for an upload is stored in the row before it goes out; whatever changes while
// the upload is in flight stays (the change's own push takes it up), and the row is clean after
// unless it was edited or deleted meanwhile: then its mark stays for that change's upload.
TEST_F(SyncPushServiceTest, CloudIdWriteBackKeepsOnlyACloudIdGivenWhileTheUploadWasInFlight) {
  struct Case {
    const char* name;
    const char* table;
    const char* change;        // run on the row (bound: its id) while the upload waits; empty: none
    bool staysMarked = false;  // changed or deleted since it was sent: its own upload is still to go
  };
  // The cases share one row per table and run in order, so earlier changes remain. "edited" moves
  // updated_at from 't0' to 't1'; "deleted" then writes 't1' over 't1', so there the new
  // deleted_at is what keeps the mark. A changed memo under an unchanged updated_at does not count
  // as an edit, and neither do moved history dates.
  const Case cases[] = {
      {"unchanged", "expenses", ""},
      {"edited", "expenses", "UPDATE expenses SET store = 'b', updated_at = 't1' WHERE id = ?", true},
      {"edited, same updated_at", "expenses", "UPDATE expenses SET memo = 'm' WHERE id = ?"},
      {"deleted", "expenses", "UPDATE expenses SET deleted_at = 't1', updated_at = 't1' WHERE id = ?", true},
      {"given a cloud id", "expenses", "UPDATE expenses SET cloud_id = 'pulled' WHERE id = ?"},
      {"unchanged history", "category_budget_history", ""},
      {"history dates moved", "category_budget_history",
       "UPDATE category_budget_history SET created_at = 't1' WHERE id = ?"},
  };
  db().execute("INSERT INTO expenses (store, amount, categoryId, date, updated_at) VALUES ('a', 1.5, 'food', 1, 't0')");
  db().execute("INSERT INTO category_budget_history (category_id, budget_amount, created_at) VALUES ('food', 9, 't0')");
  auto backend = recordPushes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString select = QString("SELECT * FROM ") + c.table + " WHERE id = 1";
    // Without a cloud id the push has to make a new one, in each case afresh.
    db().execute(QString("UPDATE ") + c.table + " SET cloud_id = NULL");
    const Row uploaded = *db().queryFirst(select);
    backend->calls.clear();
    backend->gate.close();
    push.pushRow(c.table, uploaded);
    ASSERT_EQ(backend->calls.size(), 1u);
    ASSERT_EQ(backend->gate.waiting(), 1u);
    if (*c.change) db().execute(c.change, {1});
    // Read while the upload waits, so it already holds the new cloud id, the mark and the case's
    // change. After the release, is_dirty is the one column that may differ.
    Row expected = *db().queryFirst(select);
    backend->gate.release();
    const Row after = *db().queryFirst(select);
    EXPECT_EQ(expected.value("is_dirty"), SqlValue(1));
    if (!c.staysMarked) expected.set("is_dirty", 0);
    EXPECT_EQ(after, expected);
    // For the excluded case the comparison above already shows that 'pulled' survived; in the
    // others the row must hold exactly the id that was sent.
    if (std::string(c.name) != "given a cloud id") {
      EXPECT_EQ(after.value("cloud_id"), backend->upserts().at(0).row.value("cloud_id"));
    }
  }
}

class RefusingBackend : public test::RecordingPushBackend {
 public:
  QCoro::Task<int> upsertRows(QString, QList<Row>) override {
    throw AppException("HTTP 500");
    // Never reached, but it makes the function a coroutine: the exception is then kept in the task
    // and thrown where the task is awaited, not at the call itself.
    co_return 0;
  }
  QCoro::Task<DeleteOutcome> softDelete(QString, QString, QDateTime = {}) override {
    throw AppException("HTTP 500");
    co_return DeleteOutcome::refused;
  }
};

TEST_F(SyncPushServiceTest, RefusedPushesAreLoggedNotThrown) {
  db().execute(
      "INSERT INTO expenses (id, store, amount, categoryId, date, cloud_id) VALUES (1, 'a', 1, 'food', 1, 'c')");
  push.setCloud(std::make_shared<RefusingBackend>());
  push.setSessionActive(true);
  test::LogCapture log;
  push.pushRow("expenses", Row{{"id", 1}, {"cloud_id", "c"}});
  push.pushDelete("expenses", 1, QString("c"));
  push.pushSingleton(Row{{"id", 1}, {"cloud_id", "x"}});
  EXPECT_TRUE(log.contains("[SyncPush] pushRow(expenses) failed: HTTP 500"));
  EXPECT_TRUE(log.contains("[SyncPush] pushDelete(expenses) failed: HTTP 500"));
  EXPECT_TRUE(log.contains("[SyncPush] pushSingleton(budgets) failed: HTTP 500"));
}

TEST_F(SyncPushServiceTest, SingletonDropsItsIdentityColumns) {
  auto backend = recordPushes();
  push.pushSingleton(Row{{"id", 1}, {"is_dirty", 0}, {"cloud_id", "x"}, {"monthly_budget", 100}});
  ASSERT_EQ(backend->upserts().size(), 1u);
  EXPECT_EQ(backend->upserts()[0].backendTable, "sync_budgets");
  // The whole row is compared, so a local id, mark or cloud id that slipped through would fail
  // here; source_device is added by the push.
  EXPECT_EQ(backend->upserts()[0].row, (Row{{"monthly_budget", 100}, {"source_device", "desktop"}}));
}

}  // namespace
}  // namespace brumelo

namespace brumelo {
namespace {

class SyncPushSessionTest : public test::LedgerTest {
 protected:
  SyncPushSessionTest() {
    // The lambda reads now_ at each call, so a test moves the service's time by assigning to it.
    resetLedger({clockProvider.overrideWithValue([this] { return now_; })});
    // The row the pushes below report: a push sends the row as the ledger holds it.
    db().execute(
        "INSERT INTO expenses (id, store, amount, categoryId, date, cloud_id) VALUES (1, 'a', 1, 'food', 1, 'c')");
  }

  QDateTime now_ = QDateTime(QDate(2025, 3, 4), QTime(9, 0));
};

// A push dropped while the flag is off is not kept for later: switching it on sends nothing, even
// after a turn of the event loop, and starts no session check.
TEST_F(SyncPushSessionTest, WritesWhileTheFlagIsOffAreNeverSent) {
  auto backend = std::make_shared<test::RecordingPushBackend>();
  pushService().setCloud(backend);
  pushService().pushRow("expenses", Row{{"id", 1}, {"cloud_id", "c"}});
  pushService().setSessionActive(true);
  test::nextTurn();
  EXPECT_TRUE(backend->calls.empty());
  EXPECT_EQ(backend->validations, 0);
}

TEST_F(SyncPushSessionTest, ValidationAnswersRaiseEventsAndAreSpacedAMinute) {
  struct Case {
    const char* name;
    QJsonObject answer;
    bool staysActive;
    int expired;
    int extended;
    const char* log;
  };
  // Just session_expired and no_auth end the session. An unknown or missing status, or an
  // unreadable time, is logged and leaves it active, without an event.
  const Case cases[] = {
      {"active until", {{"status", "active"}, {"expires_at", "2025-03-04T10:00:00Z"}}, true, 0, 1, ""},
      {"active", {{"status", "active"}}, true, 0, 0, ""},
      {"expired", {{"status", "session_expired"}}, false, 1, 0, "Background validate: session_expired — deactivating"},
      {"no auth", {{"status", "no_auth"}}, false, 1, 0, "Background validate: no_auth — deactivating"},
      {"unknown", {{"status", "paused"}}, true, 0, 0, "Unexpected validate status: paused"},
      {"no status", {}, true, 0, 0, "Unexpected validate status: "},
      {"bad time", {{"status", "active"}, {"expires_at", "soon"}}, true, 0, 0, "Background validate failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pushService().setSessionActive(false);  // forgets the last check
    auto backend = recordPushes();
    backend->validateAnswer = c.answer;
    int expired = 0;
    int extended = 0;
    QDateTime expiresAt;
    const int listener = pushService().sessionEvents().listen([&](const SyncPushSessionEvent& event) {
      if (const auto* e = std::get_if<SessionExtended>(&event)) {
        ++extended;
        expiresAt = e->expiresAt;
      } else {
        ++expired;
      }
    });
    test::LogCapture log;
    pushService().pushRow("expenses", Row{{"id", 1}, {"cloud_id", "c"}});
    EXPECT_EQ(backend->validations, 1);
    EXPECT_EQ(pushService().isSessionActive(), c.staysActive);
    EXPECT_EQ(expired, c.expired);
    EXPECT_EQ(extended, c.extended);
    if (c.extended) {
      EXPECT_EQ(expiresAt, QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC));
    }
    if (*c.log) {
      EXPECT_TRUE(log.contains(QString("[SyncPush] ") + c.log));
    }
    pushService().sessionEvents().cancel(listener);
  }

  // After an "active" answer: none within the next minute, one at a minute.
  pushService().setSessionActive(false);
  auto backend = recordPushes();
  backend->validateAnswer = QJsonObject{{"status", "active"}};
  pushService().pushRow("expenses", Row{{"id", 1}, {"cloud_id", "c"}});
  now_ = now_.addSecs(59);
  pushService().pushDelete("categories", "food");
  EXPECT_EQ(backend->validations, 1);
  now_ = now_.addSecs(1);
  // Row, delete and singleton pushes share one spacing: checked at 9:00:00, not at 9:00:59, again
  // at 9:01:00.
  pushService().pushSingleton(Row{{"monthly_budget", 1}});
  EXPECT_EQ(backend->validations, 2);
  // A failed check leaves the spacing as it was: the next upload checks again.
  backend->validateAnswer.reset();
  now_ = now_.addSecs(60);
  pushService().pushRow("expenses", Row{{"id", 1}, {"cloud_id", "c"}});
  pushService().pushRow("expenses", Row{{"id", 1}, {"cloud_id", "c"}});
  // The check at 9:02:00 fails, so the last one that counts is still that of 9:01:00, and the
  // second push at the same moment checks too: 2 + 2 = 4.
  EXPECT_EQ(backend->validations, 4);
}

TEST_F(SyncPushSessionTest, AnInsertFollowedAtOnceByAnUpdateStaysOneCloudRow) {
  db().execute("INSERT INTO budget_history (budget, created_at) VALUES (100, 't0')");
  auto backend = recordPushes();
  backend->gate.close();
  pushService().pushRow("budget_history", *db().queryFirst("SELECT * FROM budget_history WHERE id = 1"));
  db().execute("UPDATE budget_history SET budget = 200 WHERE id = 1");
  // This push comes while the insert's upload is unanswered. It must reuse the cloud id already
  // stored in the row; a second generated id would leave two cloud rows for one local row.
  pushService().pushRow("budget_history", *db().queryFirst("SELECT * FROM budget_history WHERE id = 1"));
  ASSERT_EQ(backend->upserts().size(), 1u);  // the update waits for the insert's push
  backend->gate.release();
  ASSERT_TRUE(test::waitUntil([&] { return backend->upserts().size() == 2u; }));
  const auto upserts = backend->upserts();
  EXPECT_EQ(upserts[1].row.value("budget"), SqlValue(200));
  EXPECT_EQ(upserts[1].row.value("cloud_id"), upserts[0].row.value("cloud_id"));
  EXPECT_EQ(db().queryFirst("SELECT cloud_id FROM budget_history")->value("cloud_id"),
            upserts[0].row.value("cloud_id"));
}

}  // namespace
}  // namespace brumelo
