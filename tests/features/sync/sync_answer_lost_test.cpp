// An upload whose answer was lost, or whose outcome is not known: the row goes again only once
// compared with the backend's copy, which may be the copy sent, the phone's later change built on it,
// or that copy deleted by the phone. Through the real push and pull against the backend double.
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "data/database.h"
#include "sync_later_change_fixture.h"

namespace brumelo {
namespace {

// An upload goes through but its answer is lost: the row stays marked for the next session, whose
// first pull finds the same copy on the backend. The phone deletes the row while that pull reads the
// last tables: the row is not sent again over the delete, which the next pull brings.
TEST_F(SyncLaterChangeTest, AnUploadWhoseAnswerWasLostIsNotSentAgainOverThePhonesLaterChange) {
  const qint64 id = saveExpenseAnswerLost("pc");
  ASSERT_EQ(local(id).value("is_dirty"), SqlValue(1));
  const QString cloudId = cloudIdOf(id);
  ASSERT_EQ(cloudRow(cloudId)["store"].toString(), "pc");

  newProcess();
  int expensesRead = 0;
  int gifticonsRead = 0;
  double_.onRead("sync_expenses", [&](const DoubleCall&) { ++expensesRead; });
  double_.onRead("sync_gifticons", [&](const DoubleCall&) {
    // The last table's page, once the expenses have been read.
    if (++gifticonsRead != 2) return;
    EXPECT_EQ(expensesRead, 2);
    phoneWrites(cloudId, now_.addSecs(60).toString(Qt::ISODateWithMs), "pc", true);
  });
  startSession();
  ASSERT_EQ(gifticonsRead, 2);
  ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
  settle();
  EXPECT_TRUE(cloudRow(cloudId)["deleted_at"].isString());
  EXPECT_FALSE(local(id).value("deleted_at").isNull());
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

// The client reads the row back as soon as it gives up on the upload's answer: finding the copy it
// sent, it knows the upload went through. The phone's later edit, stamped by a clock slower than this
// PC's, then stands on both sides: sent again, the copy would have won by its stamp.
TEST_F(SyncLaterChangeTest, AnUploadWhoseAnswerWasLostIsReadBackBeforeThePhoneBuildsOnIt) {
  const qint64 id = saveExpenseAnswerLost("pc", true);
  EXPECT_EQ(local(id).value("is_dirty"), SqlValue(0));
  const QString cloudId = cloudIdOf(id);
  phoneWrites(cloudId, now_.addSecs(-300).toString(Qt::ISODateWithMs), "phone");
  now_ = now_.addSecs(60);
  ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
  settle();
  EXPECT_EQ(cloudRow(cloudId)["store"].toString(), "phone");
  EXPECT_EQ(local(id).value("store"), SqlValue("phone"));
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

// The read back is answered while a long job holds the ledger, and the session ends before the job
// does: none of what it read is taken for a session that is over, but the copy it found is the very
// one sent, so the row is no longer unsent. The phone, its clock five minutes slow, then edits that
// copy; the next session's pull brings the edit, which stands on both sides: left marked, the copy
// sent would have met it by the stamps and won.
TEST_F(SyncLaterChangeTest, AReadBackAnsweredAfterItsSessionEndedStillFindsTheCopySent) {
  double_.holdNext("/rest/v1/sync_expenses");
  const qint64 id = saveExpense("pc");
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  auto job = std::make_unique<Transaction>(db(), Transaction::Span::acrossTurns);
  auto paused = std::make_unique<Transaction::Paused>(*job);
  giveUpOnHeld();
  // The read back answered, its copy waiting for the job's end.
  ASSERT_TRUE(test::waitUntil([&] { return db().turnWaiterCount() >= 1; }));
  SyncService& service = container().read(syncServiceProvider.notifier);
  service.setSessionActive(false);
  paused.reset();
  job->commit();
  job.reset();
  ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0 && db().turnWaiterCount() == 0; }));
  settle();
  EXPECT_EQ(local(id).value("is_dirty"), SqlValue(0));
  EXPECT_EQ(local(id).value("store"), SqlValue("pc"));

  const QString cloudId = cloudIdOf(id);
  phoneWrites(cloudId, now_.addSecs(-300).toString(Qt::ISODateWithMs), "phone");
  now_ = now_.addSecs(60);
  service.setSessionActive(true);
  ASSERT_TRUE(test::await(service.syncNow()).isSuccess());
  settle();
  EXPECT_EQ(cloudRow(cloudId)["store"].toString().toStdString(), "phone");
  EXPECT_EQ(local(id).value("store"), SqlValue("phone"));
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

// An upload whose answer was lost while the read back failed too: the phone deletes the copy it
// left, its clock slower than this PC's. The deleted copy holds the change sent, so that change
// reached the backend before the delete: the delete stands on both sides, whatever the stamps say,
// at the pull and at the next push of the row alike.
TEST_F(SyncLaterChangeTest, AChangeWhoseCopyThePhoneDeletedIsNotSentAgainOverTheDelete) {
  for (const bool byPull : {true, false}) {
    SCOPED_TRACE(byPull ? "a pull" : "the next push");
    now_ = now_.addSecs(3600);
    const qint64 id = saveExpenseAnswerLost(byPull ? "pc pulled" : "pc pushed");
    ASSERT_EQ(local(id).value("is_dirty"), SqlValue(1));
    const QString cloudId = cloudIdOf(id);
    phoneWrites(cloudId, now_.addSecs(-300).toString(Qt::ISODateWithMs), cloudRow(cloudId)["store"].toString(), true);
    now_ = now_.addSecs(60);
    if (byPull) {
      ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
    } else {
      const QString next = cloudIdOf(saveExpense("next push"));
      ASSERT_TRUE(test::waitUntil([&] { return !cloudRow(next).isEmpty(); }));
    }
    ASSERT_TRUE(test::waitUntil([&] { return local(id).value("is_dirty") == SqlValue(0); }));
    settle();
    EXPECT_TRUE(cloudRow(cloudId)["deleted_at"].isString());
    EXPECT_FALSE(local(id).value("deleted_at").isNull());
  }
}

// A fixed expense whose upload's answer was lost, the read back failing too: the phone registers the
// month from the copy it left, which stamps that copy's last registered month, and then deletes it,
// its clock slower than this PC's. The copy still held the change sent: the delete stands on both
// sides, the registration's stamp making it no other change.
TEST_F(SyncLaterChangeTest, AFixedExpenseThePhoneRegisteredAMonthFromAndDeletedIsNotSentAgainOverTheDelete) {
  const QString path = "/rest/v1/sync_fixed_expenses";
  double_.holdNext(path);
  saveRent("rent");
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  double_.failReadsNext(path, 500);
  giveUpOnHeld();
  ASSERT_TRUE(test::waitUntil([&] { return pushService().pendingRows() == 0; }));
  settle();
  ASSERT_EQ(localCount("fixed_expenses", "is_dirty = 1"), 1);

  QJsonObject row = cloudRowIn("sync_fixed_expenses", "rent");
  ASSERT_FALSE(row.isEmpty());
  row["last_registered_month"] = calendar::yearMonth(now_.toLocalTime().date());
  row["updated_at"] = now_.addSecs(-300).toString(Qt::ISODateWithMs);
  row["source_device"] = "mobile";
  sync_.write("sync_fixed_expenses", QJsonArray{row});
  row = cloudRowIn("sync_fixed_expenses", "rent");
  row["updated_at"] = row["deleted_at"] = now_.addSecs(-290).toString(Qt::ISODateWithMs);
  sync_.write("sync_fixed_expenses", QJsonArray{row});
  now_ = now_.addSecs(60);

  ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
  settle();
  EXPECT_TRUE(cloudRowIn("sync_fixed_expenses", "rent")["deleted_at"].isString());
  EXPECT_EQ(localCount("fixed_expenses", "id = 'rent' AND deleted_at IS NULL"), 0);
  EXPECT_EQ(localCount("fixed_expenses", "is_dirty = 1"), 0);
}

// The phone renames the row and then deletes it; later this PC, which has seen neither, makes the
// same change, and the backend refuses its upload. That change never reached the backend: the
// deleted copy holds its values only because the phone made them too, so the change here, the later
// one, comes back on both sides.
TEST_F(SyncLaterChangeTest, AChangeThatNeverWentIsNotTakenForTheCopyThePhoneDeleted) {
  const qint64 id = savedRenamedAndDeletedByThePhone("renamed on both");
  double_.failNext("/rest/v1/sync_expenses", 500);
  edit(id, "renamed on both");
  settle();
  expectBackOnBothSides(id, "renamed on both");
}

// The same change, sent this time once a pull had read the backend's highest version, the delete's,
// though not the delete itself (the page's read failed); the client gives up on the upload, still on
// its way, and the read back fails.
// The delete was there before the change went, so it was not made on that change's copy: the stamps
// decide, and the change here, the later one, comes back on both sides.
TEST_F(SyncLaterChangeTest, AChangeSentAfterThePhonesDeleteIsNotTakenForTheCopyItDeleted) {
  const qint64 id = savedRenamedAndDeletedByThePhone("renamed on both");
  // The pull's first read of the expenses asks for their highest version; the next, the page, fails.
  int expensesRead = 0;
  double_.onRead("sync_expenses", [&](const DoubleCall&) {
    if (++expensesRead == 1) double_.failReadsNext("/rest/v1/sync_expenses", 500);
  });
  SyncService& service = container().read(syncServiceProvider.notifier);
  const Result<SyncResult> failed = test::await(service.syncNow());
  ASSERT_TRUE(!failed.isSuccess() || !failed.data().errors.isEmpty());
  settle();
  double_.onRead("sync_expenses", [](const DoubleCall&) {});
  ASSERT_TRUE(local(id).value("deleted_at").isNull());
  editGivenUpOnItsWay(id, "renamed on both");
  expectBackOnBothSides(id, "renamed on both");
}

// The same, what tells that the delete came first being a read of rows by id: the read back of
// another expense, saved after the delete, whose upload's answer was lost.
TEST_F(SyncLaterChangeTest, AChangeSentAfterAReadByIdSawTheDeletesVersionIsNotTakenForTheCopyItDeleted) {
  const qint64 id = savedRenamedAndDeletedByThePhone("renamed on both");
  const qint64 other = saveExpenseAnswerLost("read back", true);
  ASSERT_EQ(local(other).value("is_dirty"), SqlValue(0));
  editGivenUpOnItsWay(id, "renamed on both");
  expectBackOnBothSides(id, "renamed on both");
}

// The same, the phone, its clock a minute slow, editing the row while the answer of the pull's read
// of the expenses, which still shows the copy sent, is on its way back: the pull found that copy and
// cleared the mark, so nothing goes over the phone's edit, stamped before the change here though it
// was made on it.
TEST_F(SyncLaterChangeTest, AnUploadWhoseAnswerWasLostIsNotSentAgainOverAChangeMadeAsThePullsReadCameBack) {
  const qint64 id = saveExpenseAnswerLost("pc");
  const QString cloudId = cloudIdOf(id);
  newProcess();
  // The first read of the expenses asks for their highest version; the answer of the next, the page,
  // is held once the backend has read it.
  int expensesRead = 0;
  double_.onRead("sync_expenses", [&](const DoubleCall&) {
    if (++expensesRead == 1) double_.holdNext("/rest/v1/sync_expenses");
  });
  SyncService& service = container().read(syncServiceProvider.notifier);
  service.setSessionActive(true);
  QCoro::Task<Result<SyncResult>> pull = service.smartPull();
  ASSERT_TRUE(test::waitUntil([&] { return double_.heldReplies() == 1; }));
  ASSERT_EQ(expensesRead, 2);
  phoneWrites(cloudId, now_.addSecs(-60).toString(Qt::ISODateWithMs), "phone");
  double_.releaseHeld();
  ASSERT_TRUE(test::await(std::move(pull)).isSuccess());
  settle();
  ASSERT_TRUE(test::await(service.syncNow()).isSuccess());
  settle();
  EXPECT_EQ(cloudRow(cloudId)["store"].toString().toStdString(), "phone");
  EXPECT_EQ(local(id).value("store"), SqlValue("phone"));
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

// An upload fails without telling whether the backend took it, or the backend refuses it: the row
// goes again with the next push, however long after, compared first with the backend's copy. One
// the phone changed later takes the phone's change on both sides; one that never arrived goes.
TEST_F(SyncLaterChangeTest, AnUploadOfUnknownOutcomeIsComparedBeforeItGoesAgain) {
  enum class Failure { answerLost, dropped, refused };
  const struct {
    const char* name;
    Failure failure;
  } cases[] = {
      {"cut after the backend took it", Failure::answerLost},
      {"dropped before it arrived", Failure::dropped},
      {"an edit the backend refused", Failure::refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    qint64 id = 0;
    if (c.failure == Failure::answerLost) {
      id = saveExpenseAnswerLost("pc");
    } else if (c.failure == Failure::dropped) {
      double_.dropNext("/rest/v1/sync_expenses");
      id = saveExpense("pc");
      ASSERT_TRUE(test::waitUntil([&] { return log.contains("upsertRows(sync_expenses) failed"); }));
      settle();
    } else {
      id = saveExpense("pc");
      ASSERT_TRUE(test::waitUntil([&] { return cloudRow(cloudIdOf(id))["store"].toString() == "pc"; }));
      settle();
      double_.failNext("/rest/v1/sync_expenses", 500);
      now_ = now_.addSecs(1);
      edit(id, "pc edit");
      ASSERT_TRUE(test::waitUntil([&] { return log.contains("pushRow(expenses): 1 rows not sent"); }));
      settle();
    }
    ASSERT_EQ(local(id).value("is_dirty"), SqlValue(1));
    const QString cloudId = cloudIdOf(id);
    const bool phoneLater = c.failure != Failure::dropped;
    if (phoneLater) phoneWrites(cloudId, now_.addSecs(60).toString(Qt::ISODateWithMs), "phone");

    // The next push compares the row with the backend's copy.
    now_ = now_.addSecs(120);
    const QString next = cloudIdOf(saveExpense("next push"));
    ASSERT_TRUE(test::waitUntil([&] { return !cloudRow(next).isEmpty(); }));
    const QString last = phoneLater ? "phone" : "pc";
    ASSERT_TRUE(test::waitUntil([&] {
      return cloudRow(cloudId)["store"].toString() == last && localCount("expenses", "is_dirty = 1") == 0;
    }));
    settle();
    EXPECT_EQ(cloudRow(cloudId)["store"].toString(), last);
    EXPECT_EQ(local(id).value("store"), SqlValue(last));
    EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
  }
}

// The row's own edit made after its upload of unknown outcome is the later change: it goes at
// once, over the phone's earlier one, and stays on both sides.
TEST_F(SyncLaterChangeTest, AnEditAfterAnUploadOfUnknownOutcomeGoesAtOnce) {
  const qint64 id = saveExpenseAnswerLost("pc");
  const QString cloudId = cloudIdOf(id);
  phoneWrites(cloudId, now_.addSecs(60).toString(Qt::ISODateWithMs), "phone");
  now_ = now_.addSecs(120);
  edit(id, "pc later");
  ASSERT_TRUE(test::waitUntil([&] { return cloudRow(cloudId)["store"].toString() == "pc later"; }));
  settle();
  ASSERT_TRUE(test::await(container().read(syncServiceProvider.notifier).syncNow()).isSuccess());
  settle();
  EXPECT_EQ(cloudRow(cloudId)["store"].toString(), "pc later");
  EXPECT_EQ(local(id).value("store"), SqlValue(QStringLiteral("pc later")));
  EXPECT_EQ(localCount("expenses", "is_dirty = 1"), 0);
}

}  // namespace
}  // namespace brumelo
