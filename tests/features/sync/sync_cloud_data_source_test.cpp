/*
 * Runs the cloud side of the sync against the backend double, through a real client, and checks
 * both what a call answers and what reached the double: its stored rows and its record of
 * requests. Uploads and deletes report failure by their answer, a read of changed rows by
 * throwing, and a session check by an empty answer. A test has to sign in before it can move rows,
 * since the fixture starts with nobody signed in, and a fault has to be queued before the request
 * it should hit. The test's fixed clock makes the time stamped on a delete exact.
 */
#include "features/sync/data/sync_cloud_data_source.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/log_capture.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

class SyncCloudDataSourceTest : public test::SyncTest {
 protected:
  // The rows name a foreign user on purpose: an upload that kept the caller's user_id instead of
  // stamping the signed-in one would show in the stored rows. Each cloud_id is distinct, so no row
  // overwrites another and the stored count equals `count`.
  QList<Row> expenses(int count) {
    QList<Row> rows;
    for (int i = 0; i < count; ++i)
      rows << Row{{"cloud_id", QString("c-%1").arg(i)}, {"store", "s"}, {"user_id", "someone-else"}};
    return rows;
  }
  // The pointers lead into the double's own record of requests, so read them before another
  // request or clearRequests() changes it.
  QList<const DoubleCall*> calls(const QString& path) {
    QList<const DoubleCall*> out;
    for (const DoubleCall& call : double_.requests())
      if (call.path == path) out << &call;
    return out;
  }
};

TEST_F(SyncCloudDataSourceTest, UploadsInChunksOf200StampedWithTheSignedInUser) {
  signIn();
  EXPECT_EQ(test::await(cloud().upsertRows("sync_expenses", expenses(450))), 450);
  const auto sent = calls("/rest/v1/sync_expenses");
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent[0]->json.toArray().size(), 200);
  EXPECT_EQ(sent[1]->json.toArray().size(), 200);
  EXPECT_EQ(sent[2]->json.toArray().size(), 50);
  const QJsonArray stored = double_.tableRows("sync_expenses");
  ASSERT_EQ(stored.size(), 450);
  for (const QJsonValue& row : stored) ASSERT_EQ(row["user_id"].toString(), kUser);
  // One sync_version for every write, and an own serial id.
  EXPECT_EQ(stored.last()["sync_version"].toInteger(), 450);
  EXPECT_EQ(stored.last()["id"].toInteger(), 450);
}

// Of 450 rows the first 200 are stored, the second chunk fails and the last 50 are never sent. The
// answer is 0 although 200 rows are in the cloud: a caller can't read it as "nothing was written",
// and has to count the whole upload as not done.
TEST_F(SyncCloudDataSourceTest, AFailedChunkAnswersZeroAndStopsTheUpload) {
  signIn();
  // Faults are used up in the order they were queued, one to a request, so a delay of zero takes
  // the first chunk and leaves the failure to the second.
  double_.delayNext("/rest/v1/sync_expenses", 0);  // the first chunk passes
  double_.failNext("/rest/v1/sync_expenses", 500);
  test::LogCapture log;
  EXPECT_EQ(test::await(cloud().upsertRows("sync_expenses", expenses(450))), 0);
  EXPECT_EQ(calls("/rest/v1/sync_expenses").size(), 2);
  EXPECT_EQ(double_.tableRows("sync_expenses").size(), 200);
  EXPECT_TRUE(log.contains("[SyncCloud] upsertRows(sync_expenses) failed: "));
}

// A failed upload or delete tells a request the backend refused from one that may have done its
// work: a time-out, a dropped connection.
TEST_F(SyncCloudDataSourceTest, AFailedWriteTellsARefusalFromAnUnknownOutcome) {
  using Delete = SyncCloudDataSource::DeleteOutcome;
  signIn();
  sync_.seed("sync_expenses", cloudExpenses(1));
  const struct {
    const char* name;
    std::function<void()> fail;
    int upserted;
    Delete deleted;
  } cases[] = {
      {"refused", [&] { double_.failNext("/rest/v1/sync_expenses", 500); }, 0, Delete::refused},
      {"dropped", [&] { double_.dropNext("/rest/v1/sync_expenses"); }, SyncCloudDataSource::kOutcomeUnknown,
       Delete::unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.fail();
    EXPECT_EQ(test::await(cloud().upsertRows("sync_expenses", expenses(1))), c.upserted);
    // The upload used up the first fault; without a new one the delete would succeed.
    c.fail();
    EXPECT_EQ(test::await(cloud().softDelete("sync_expenses", "c-0")), c.deleted);
  }
}

TEST_F(SyncCloudDataSourceTest, NothingIsAskedWithoutASignedInUser) {
  sync_.seed("sync_expenses", cloudExpenses(3));
  auto copy = cloud();
  EXPECT_EQ(test::await(copy.upsertRows("sync_expenses", expenses(2))), 0);
  EXPECT_EQ(test::await(copy.softDelete("sync_expenses", "c-0")), SyncCloudDataSource::DeleteOutcome::refused);
  EXPECT_TRUE(test::await(copy.getAllRows("sync_expenses")).isEmpty());
  EXPECT_TRUE(test::await(copy.getChangedRows("sync_expenses", 0)).isEmpty());
  EXPECT_EQ(calls("/rest/v1/sync_expenses").size(), 0);
  // The session check goes out; the backend answers that nobody is signed in.
  EXPECT_EQ(test::await(copy.validateSession())->value("status").toString(), "no_auth");
}

TEST_F(SyncCloudDataSourceTest, ReadsPagesAboveTheLastVersionUntilAShortPage) {
  signIn();
  struct Case {
    int rows;
    int requests;
    bool logged;
  };
  // A page holds 1000 rows. With 1000 the first page is full, so only a second, empty one shows
  // the end; with 1001 the second brings the last row; with 999 the first is already short and no
  // other request follows.
  for (const Case c : {Case{1000, 2, false}, Case{1001, 2, true}, Case{999, 1, false}}) {
    SCOPED_TRACE(c.rows);
    double_.defineTable("sync_gifticons", {{"user_id", "cloud_id"}, {}, {}, "user_id", SyncDouble::kMaxRowsPerRead});
    QJsonArray rows;
    // Stored out of version order: the pages must still cover every row once.
    for (int i = c.rows; i >= 1; --i)
      rows.append(QJsonObject{{"user_id", kUser}, {"cloud_id", QString::number(i)}, {"sync_version", i}});
    double_.seedTable("sync_gifticons", rows);
    double_.clearRequests();
    test::LogCapture log;
    const QList<Row> read = test::await(cloud().getAllRows("sync_gifticons"));
    ASSERT_EQ(read.size(), c.rows);
    QSet<QString> ids;
    for (const Row& row : read) ids.insert(*row.value("cloud_id").text());
    EXPECT_EQ(ids.size(), c.rows);
    EXPECT_EQ(read.first().value("sync_version"), SqlValue(1));
    const auto sent = calls("/rest/v1/sync_gifticons");
    EXPECT_EQ(sent.size(), c.requests);
    EXPECT_EQ(sent.first()->queryValue("order"), "sync_version.asc");
    // The next page starts above the last version read, never at an offset.
    if (c.requests == 2) {
      // Versions run from 1 without gaps, so the first full page ends at version 1000.
      EXPECT_EQ(sent[1]->queryValue("sync_version"), "gt.1000");
    }
    for (const DoubleCall* call : sent) EXPECT_EQ(call->queryValue("offset"), "");
    EXPECT_EQ(log.contains("[SyncCloud] getAllRows(sync_gifticons): 1001 rows (paginated)"), c.logged);
  }
}

// The seeded versions are 1, 2 and 3, and 9 for the other user's row. Deleting c-1 gives it the
// next version over both users, 10, so it moves from second place to last.
TEST_F(SyncCloudDataSourceTest, ChangedRowsIncludeDeletesAndOnlyTheUsersRows) {
  signIn();
  QJsonArray rows = cloudExpenses(3);
  rows.append(cloudExpense("theirs", 9, "2025-03-01T00:00:00Z", kOtherUser));
  sync_.seed("sync_expenses", rows);
  ASSERT_EQ(test::await(cloud().softDelete("sync_expenses", "c-1")), SyncCloudDataSource::DeleteOutcome::done);
  // A delete that matches no row also counts as done, so a caller needn't try it again.
  EXPECT_EQ(test::await(cloud().softDelete("sync_expenses", "no-such-row")), SyncCloudDataSource::DeleteOutcome::done);
  const QList<Row> changed = test::await(cloud().getChangedRows("sync_expenses", 0));
  ASSERT_EQ(changed.size(), 3);
  EXPECT_EQ(changed.last().value("cloud_id").text(), "c-1");  // the delete raised its version
  EXPECT_EQ(changed.last().value("sync_version"), SqlValue(10));
  EXPECT_EQ(changed.last().value("deleted_at").text(), "2025-03-04T09:00:00.000Z");
  // A full read leaves the deleted row out, while a read of changes has to carry it, or other
  // devices would never learn of the delete.
  EXPECT_EQ(test::await(cloud().getAllRows("sync_expenses")).size(), 2);
  // The bound is exclusive: c-2 at version 3 stays out, and so does the other user's 9, which
  // leaves c-1 at 10.
  EXPECT_EQ(test::await(cloud().getChangedRows("sync_expenses", 3)).size(), 1);
}

// An empty list would tell the caller that nothing had changed, so the failure has to reach it as
// an exception.
TEST_F(SyncCloudDataSourceTest, AFailedReadThrowsRatherThanLookingEmpty) {
  signIn();
  sync_.seed("sync_expenses", cloudExpenses(2));
  double_.failNext("/rest/v1/sync_expenses", 500);
  test::LogCapture log;
  EXPECT_THROW(test::await(cloud().getChangedRows("sync_expenses", 0)), std::exception);
  EXPECT_TRUE(log.contains("[SyncCloud] getChangedRows(sync_expenses) failed: "));
}

TEST_F(SyncCloudDataSourceTest, SessionRpcsAnswerWhatTheBackendSaysForTheUser) {
  signIn();
  sync_.setValidateAnswer(kUser, QJsonObject{{"status", "session_expired"}});
  sync_.setExtendAnswer(kUser, QJsonObject{{"status", "active"}, {"expires_at", "2025-03-04T10:00:00Z"}});
  EXPECT_EQ(test::await(cloud().validateSession())->value("status").toString(), "session_expired");
  EXPECT_EQ(test::await(cloud().extendSession())->value("expires_at").toString(), "2025-03-04T10:00:00Z");
  double_.failNext("/rest/v1/rpc/sync_validate_session", 500);
  test::LogCapture log;
  // No value means the check itself failed, which differs from a status such as "session_expired"
  // that the backend did answer.
  EXPECT_FALSE(test::await(cloud().validateSession()));
  EXPECT_TRUE(log.contains("[SyncCloud] validateSession failed: "));
}

}  // namespace
}  // namespace brumelo
