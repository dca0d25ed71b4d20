/*
 * Checks that the query builder turns filters, ordering, paging and writes into the right
 * requests, and that replies come back as rows or as BackendError values. SetUp seeds four items,
 * and most reading tests compare the ids that come back. Queries behave as values: a chained call
 * yields a new query and leaves its source as it was, so many cases grow from one base. The write
 * tests define tables of their own and compare the replies with the rows the double then holds.
 */
#include <QUrlQuery>

#include "backend_fixture.h"

namespace brumelo::test {
namespace {

class TableQueryTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    double_.defineTable("items", DoubleTableShape{{"id"}, "id"});
    // The rows carry no id; the double numbers them from 1 in this order, so apple is 1, bread 2,
    // coffee 3 and the last row 4. Expected lists below rely on that order, so add new rows at the
    // end. The last row leaves "memo" out instead of setting it to null, which the null cases
    // need.
    double_.seedTable(
        "items",
        QJsonArray{
            QJsonObject{{"name", "apple"},
                        {"price", 300},
                        {"paid", true},
                        {"memo", QJsonValue()},
                        {"at", "2025-03-01T10:00:00.000Z"}},
            QJsonObject{{"name", "bread, large"},
                        {"price", 1200},
                        {"paid", false},
                        {"memo", "m"},
                        {"at", "2025-03-02T10:00:00.000Z"}},
            QJsonObject{
                {"name", "coffee"}, {"price", 4500}, {"paid", true}, {"memo", "n"}, {"at", "2025-03-03T10:00:00.000Z"}},
            QJsonObject{{"name", "a&id=eq.2"}, {"price", 10}, {"paid", false}, {"at", "2025-03-04T10:00:00.000Z"}},
        });
  }

  // Keeps the order of the reply, so comparing the result checks sorting as well as selection. A
  // row without a numeric id shows up as 0.
  static QList<int> ids(const QJsonArray& rows) {
    QList<int> out;
    for (const QJsonValue& row : rows) out << row.toObject().value("id").toInt();
    return out;
  }
};

TEST_F(TableQueryTest, FiltersOrderAndPaging) {
  struct Case {
    const char* name;
    TableQuery query;
    QList<int> expected;
  };
  // Ordering by id makes the expected lists exact, and the const base cannot be changed by the
  // cases built from it.
  const TableQuery items = client_->from("items").order("id");
  // Some expectations need working out. 19:30 at an offset of nine hours is 10:30 UTC, so the row
  // of 2 March at 10:00 UTC is still earlier and the one of 3 March is not. Range bounds count
  // from 0 and include both ends: 1 to 2 gives the second and third rows, and 3 to 9 gives just
  // the fourth. With nulls first, rows 1 and 4 tie on memo, and the added order by id settles
  // which comes first.
  const std::vector<Case> cases = {
      {"eq text", items.eq("name", "coffee"), {3}},
      {"eq with reserved characters is one filter", items.eq("name", "a&id=eq.2"), {4}},
      {"neq", items.neq("name", "coffee"), {1, 2, 4}},
      {"gt number", items.gt("price", 300), {2, 3}},
      {"gte number", items.gte("price", 300), {1, 2, 3}},
      {"lt number", items.lt("price", 300), {4}},
      {"lt time", items.lt("at", QDateTime(QDate(2025, 3, 2), QTime(19, 30), Qt::OffsetFromUTC, 9 * 3600)), {1, 2}},
      {"is null (also a missing key)", items.is("memo", QVariant()), {1, 4}},
      {"is true", items.is("paid", true), {1, 3}},
      {"eq false", items.eq("paid", false), {2, 4}},
      {"in with a quoted item", items.in("name", {"apple", "bread, large", "none"}), {1, 2}},
      {"in numbers", items.in("id", {3, 4}), {3, 4}},
      {"order descending", client_->from("items").order("price", false), {3, 2, 1, 4}},
      {"order nulls first", client_->from("items").order("memo", true, true).order("id"), {1, 4, 2, 3}},
      {"limit", items.limit(2), {1, 2}},
      {"range", items.range(1, 2), {2, 3}},
      {"range past the end", items.range(3, 9), {4}},
      {"filters combine", items.is("paid", true).gt("price", 1000), {3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(await(c.query.fetch())), c.expected) << c.name;
  }
  // The reserved characters travelled encoded: the request had exactly one filter on name.
  const QUrlQuery sent(client_->from("items").eq("name", "a&id=eq.2").url());
  // An unencoded & would end the value after "a" and add a second item, id=eq.2, making the size
  // 2.
  EXPECT_EQ(sent.queryItems().size(), 1);
}

TEST_F(TableQueryTest, SelectNamesTheColumns) {
  const QJsonArray rows = await(client_->from("items").select("id,name").eq("id", 1).fetch());
  ASSERT_EQ(rows.size(), 1);
  // Comparing the whole object also proves that the columns not selected are absent.
  EXPECT_EQ(rows[0].toObject(), (QJsonObject{{"id", 1}, {"name", "apple"}}));
}

TEST_F(TableQueryTest, MaybeSingleAndSingle) {
  EXPECT_FALSE(await(client_->from("items").eq("name", "none").maybeSingle()));
  EXPECT_EQ(await(client_->from("items").eq("id", 2).maybeSingle())->value("name").toString(), "bread, large");
  // Two rows are paid, 1 and 3. maybeSingle() accepts no row, as above, but not several.
  const BackendError many = awaitError(client_->from("items").eq("paid", true).maybeSingle());
  EXPECT_EQ(many.code(), "PGRST116");
  // Unlike maybeSingle(), single() treats an empty result as an error.
  EXPECT_EQ(awaitError(client_->from("items").eq("name", "none").single()).status(), 406);
  EXPECT_EQ(await(client_->from("items").eq("id", 3).single()).value("price").toInt(), 4500);
}

TEST_F(TableQueryTest, InsertUpsertUpdateDelete) {
  double_.defineTable("logins", DoubleTableShape{{"id"}, "id"});
  // This unfiltered query is the base for each write below; filters added for one statement do not
  // stick to it.
  auto logins = client_->from("logins");
  const QJsonArray inserted = await(logins.insert(
      QJsonObject{{"user_id", "u1"}, {"device_id", "d1"}, {"method", "oauth"}}, Returning::Representation));
  ASSERT_EQ(inserted.size(), 1);
  EXPECT_EQ(inserted[0].toObject().value("id").toInt(), 1);

  // Upsert on a named conflict target merges into the existing row and adds a new one.
  await(logins.upsert(QJsonArray{QJsonObject{{"user_id", "u1"}, {"device_id", "d1"}, {"method", "code"}},
                                 QJsonObject{{"user_id", "u2"}, {"device_id", "d1"}, {"method", "oauth"}}},
                      {"user_id", "device_id"}));
  // The upsert asked for no rows back, so the outcome is read from the double itself.
  QJsonArray rows = double_.tableRows("logins");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toObject().value("method").toString(), "code");
  // The unchanged id shows that the row was updated in place, not deleted and inserted again.
  EXPECT_EQ(rows[0].toObject().value("id").toInt(), 1);
  // No Returning argument was passed to that upsert, so this also fixes return=minimal as its
  // default.
  EXPECT_EQ(double_.requests().back().header("prefer"), "resolution=merge-duplicates,return=minimal");

  // Ignoring duplicates leaves the row as it was.
  await(logins.upsert(QJsonObject{{"user_id", "u1"}, {"device_id", "d1"}, {"method", "x"}}, {"user_id", "device_id"},
                      Returning::Minimal, true));
  EXPECT_EQ(double_.tableRows("logins")[0].toObject().value("method").toString(), "code");

  // A plain insert that meets an existing key is refused with the backend's message.
  const BackendError duplicate = awaitError(logins.insert(QJsonObject{{"id", 1}, {"user_id", "u3"}}));
  EXPECT_EQ(duplicate.status(), 409);
  EXPECT_EQ(duplicate.code(), "23505");
  EXPECT_TRUE(duplicate.backendMessage().contains("duplicate key"));

  // Filters limit an update too: both rows have device d1, and excluding u1 leaves u2, whose id is
  // 2.
  const QJsonArray updated = await(logins.eq("device_id", "d1")
                                       .neq("user_id", "u1")
                                       .update(QJsonObject{{"method", "revoked"}}, Returning::Representation));
  EXPECT_EQ(ids(updated), QList<int>{2});
  EXPECT_EQ(double_.tableRows("logins")[1].toObject().value("method").toString(), "revoked");

  await(logins.eq("user_id", "u1").remove());
  rows = double_.tableRows("logins");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].toObject().value("user_id").toString(), "u2");
}

TEST_F(TableQueryTest, UpsertWithoutAConflictTargetMergesOnThePrimaryKey) {
  // The table's callback refers to this local, while double_ outlives the test body, so no row may
  // be written to the table after the body ends.
  int version = 0;
  // The first list is the primary key, here a pair, and the callback stamps each stored write with
  // the next number: c1 gets 1, its merge 2, and c2 gets 3.
  double_.defineTable("sync_rows", DoubleTableShape{{"user_id", "cloud_id"}, "id", [&version](QJsonObject& row) {
                                                      row.insert("sync_version", ++version);
                                                    }});
  auto table = client_->from("sync_rows");
  await(table.upsert(QJsonObject{{"user_id", "u"}, {"cloud_id", "c1"}, {"v", 1}}));
  await(table.upsert(QJsonObject{{"user_id", "u"}, {"cloud_id", "c1"}, {"v", 2}}));
  await(table.upsert(QJsonObject{{"user_id", "u"}, {"cloud_id", "c2"}, {"v", 1}}));
  const QJsonArray rows = double_.tableRows("sync_rows");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toObject().value("v").toInt(), 2);
  EXPECT_EQ(rows[0].toObject().value("sync_version").toInt(), 2);
  // Versions above 1 are 2 and 3, held by ids 1 and 2. The merged row is found again because its
  // version moved on while its id stayed.
  EXPECT_EQ(ids(await(table.gt("sync_version", 1).order("sync_version").fetch())), (QList<int>{1, 2}));
}

TEST_F(TableQueryTest, BackendErrorsAndBadRepliesAreErrorValues) {
  const BackendError missing = awaitError(client_->from("nowhere").fetch());
  EXPECT_EQ(missing.status(), 404);
  EXPECT_EQ(missing.code(), "42P01");
  // The text is assembled from the status, the backend's message and its code, so a change to that
  // format shows up here.
  EXPECT_EQ(QString(missing.what()), "Backend error 404: relation \"public.nowhere\" does not exist (42P01)");

  double_.replyNext("/rest/v1/items", DoubleReply::text("not json at all"));
  EXPECT_EQ(awaitError(client_->from("items").fetch()).kind(), BackendError::Kind::BadReply);
  // 5 is valid JSON but not a list of rows, so parsing alone does not make a reply acceptable to
  // fetch().
  double_.replyNext("/rest/v1/items", DoubleReply::json(QJsonValue(5)));
  EXPECT_EQ(awaitError(client_->from("items").fetch()).kind(), BackendError::Kind::BadReply);
  double_.replyNext("/rest/v1/items", DoubleReply::text("<html>Bad gateway</html>", 502, "text/html"));
  const BackendError gateway = awaitError(client_->from("items").fetch());
  // This body is not JSON either, yet with an error status the caller still gets the 502, and the
  // raw text serves as the message.
  EXPECT_EQ(gateway.status(), 502);
  EXPECT_EQ(gateway.backendMessage(), "<html>Bad gateway</html>");

  // The name is checked as the query is built, so from() throws directly, with no task to await.
  EXPECT_THROW(client_->from("items; drop"), AppException);
}

}  // namespace
}  // namespace brumelo::test
