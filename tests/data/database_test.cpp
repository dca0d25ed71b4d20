// The SQLite wrapper: bound values, checked names, rows that tell missing from NULL, transactions.
#include "data/database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/database_factory.h"
#include "core/row.h"
#include "support/file_mode.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

// Gives each test its own database file with an empty table t. The connection is opened directly,
// so the shared factory plays no part unless a test calls it.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = Database::open(dir.filePath("t.db"));
    db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount REAL, note TEXT)");
  }
  // Declared before db because members are destroyed in reverse order: the fixture lets go of the
  // connection before the directory is deleted.
  QTemporaryDir dir;
  std::shared_ptr<Database> db;
};

TEST_F(DatabaseTest, RowTellsAMissingKeyFromANull) {
  const Row row{{"a", nullptr}, {"b", 1}};
  EXPECT_TRUE(row.contains("a"));
  EXPECT_TRUE(row.value("a").isNull());
  EXPECT_FALSE(row.contains("c"));
  // A missing key reads as null, exactly like a stored null, so only contains() can tell the two
  // apart.
  EXPECT_TRUE(row.value("c").isNull());

  db->insert("t", Row{{"name", "x"}, {"note", nullptr}});
  const auto stored = db->queryFirst("SELECT name, note FROM t");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->contains("note"));
  EXPECT_TRUE(stored->value("note").isNull());
  // The key is missing because the SELECT did not name it, although the table has that column and
  // its value is NULL.
  EXPECT_FALSE(stored->contains("amount"));
}

TEST_F(DatabaseTest, ValuesAreBoundNeverSpliced) {
  // Spliced into the SQL, the quote would end the string literal and the rest would run as a
  // statement of its own.
  const QString hostile = "x'); DROP TABLE t; --";
  const qint64 id = db->insert("t", Row{{"name", hostile}, {"amount", 1.5}});
  EXPECT_EQ(db->queryFirst("SELECT name FROM t WHERE id = ?", {id})->value("name").text(), hostile);
  // The result is the number of rows changed. It is 1 only if the bound text equals the whole
  // stored text.
  EXPECT_EQ(db->update("t", Row{{"note", "n"}}, "name = ?", {hostile}), 1);
  EXPECT_TRUE(db->tableExists("t"));
}

TEST_F(DatabaseTest, ColumnNamesFromOutsideAreCheckedAgainstTheTable) {
  // Column names cannot be bound as parameters, so they have to be checked. One bad name refuses
  // the whole insert, including the valid name column.
  EXPECT_THROW(db->insert("t", Row{{"name", "a"}, {"name\" TEXT); DROP TABLE t; --", 1}}), DatabaseException);
  EXPECT_THROW(db->update("t", Row{{"unknown", 1}}, "id = ?", {1}), DatabaseException);
  EXPECT_THROW(db->insert("t; DROP TABLE t", Row{{"name", "a"}}), DatabaseException);
  EXPECT_TRUE(db->tableExists("t"));
  EXPECT_TRUE(db->query("SELECT * FROM t").empty());
}

TEST_F(DatabaseTest, ColumnListFollowsSchemaChanges) {
  // Reading the list before the ALTER matters: a list remembered from this call would lack extra,
  // and the checks below would then fail.
  EXPECT_EQ(db->tableColumns("t"), (QStringList{"id", "name", "amount", "note"}));
  db->execute("ALTER TABLE t ADD COLUMN extra TEXT");
  EXPECT_EQ(db->tableColumns("t").last(), "extra");
  db->insert("t", Row{{"extra", "ok"}});
  EXPECT_TRUE(db->tableColumns("missing").isEmpty());
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
  {
    // The scope ends without commit(), so the destructor rolls the insert back.
    Transaction transaction(*db);
    db->insert("t", Row{{"name", "kept?"}});
  }
  EXPECT_TRUE(db->query("SELECT * FROM t").empty());
  {
    Transaction transaction(*db);
    db->insert("t", Row{{"name", "kept"}});
    transaction.commit();
  }
  EXPECT_EQ(db->query("SELECT * FROM t").size(), 1u);
}

TEST_F(DatabaseTest, NestedTransactionsAreSavepointsOfTheOuterOne) {
  auto names = [&] {
    QStringList out;
    for (const Row& row : db->query("SELECT name FROM t ORDER BY id")) out << *row.value("name").text();
    return out;
  };
  {
    Transaction outer(*db);
    db->insert("t", Row{{"name", "outer"}});
    {
      // SQLite refuses a BEGIN inside an open transaction, so the inner one has to work as a
      // savepoint even when Exclusive is asked for.
      Transaction inner(*db, Transaction::Mode::Exclusive);
      db->insert("t", Row{{"name", "inner"}});
      inner.commit();
    }
  }
  // The inner commit only merged its row into the outer transaction, which was never committed, so
  // both rows are gone.
  EXPECT_TRUE(names().isEmpty());
  {
    Transaction outer(*db);
    db->insert("t", Row{{"name", "before"}});
    {
      Transaction inner(*db);
      db->insert("t", Row{{"name", "inner"}});
    }
    db->insert("t", Row{{"name", "after"}});
    outer.commit();
  }
  EXPECT_EQ(names(), (QStringList{"before", "after"}));
  // An inner failure that the caller lets go up undoes the outer writes as well.
  auto failingInner = [&] {
    Transaction outer(*db);
    db->insert("t", Row{{"name", "lost"}});
    Transaction inner(*db);
    // Id 1 already belongs to "before": the earlier rollback freed it, and SQLite gives the first
    // row of an empty table id 1. The duplicate key throws before either commit is reached.
    db->insert("t", Row{{"id", 1}});
    inner.commit();
    outer.commit();
  };
  EXPECT_THROW(failingInner(), DatabaseException);
  EXPECT_EQ(names(), (QStringList{"before", "after"}));
  // Savepoints opened one after another at the same depth each decide for themselves.
  {
    Transaction outer(*db);
    for (const char* name : {"first", "dropped", "third"}) {
      Transaction inner(*db);
      db->insert("t", Row{{"name", name}});
      // Skipping the commit undoes only this pass's savepoint; "first" stays and "third" can still
      // be added.
      if (QLatin1String(name) != QLatin1String("dropped")) inner.commit();
    }
    outer.commit();
  }
  EXPECT_EQ(names(), (QStringList{"before", "after", "first", "third"}));
}

TEST_F(DatabaseTest, ReportsWaitForTheOutermostCommitAndDieWithARollback) {
  QStringList heard;
  auto report = [&](const QString& what) {
    // what is captured by value because the callback may run long after report() has returned;
    // heard outlives every transaction here, so a reference is enough.
    db->afterCommit([&heard, what, this] {
      EXPECT_FALSE(db->inTransaction()) << qPrintable(what);
      heard << what;
    });
  };
  // With no transaction open there is nothing to wait for, so the report runs at once.
  report("alone");
  EXPECT_EQ(heard, QStringList{"alone"});
  {
    Transaction outer(*db);
    report("outer");
    {
      Transaction kept(*db);
      report("kept");
      kept.commit();
    }
    {
      Transaction dropped(*db);
      report("dropped");
    }
    EXPECT_EQ(heard, QStringList{"alone"});
    outer.commit();
  }
  // Reports run in the order they were registered. "dropped" went with its own savepoint although
  // the outer transaction committed.
  EXPECT_EQ(heard, (QStringList{"alone", "outer", "kept"}));
  {
    Transaction outer(*db);
    Transaction inner(*db);
    report("rolled back");
    inner.commit();
  }
  // The inner commit passed its report to the outer transaction, whose rollback discarded it, so
  // the count stays at 3.
  EXPECT_EQ(heard.size(), 3);
}

TEST_F(DatabaseTest, ValueTypesSurviveTheRoundTrip) {
  // Columns without a declared type have no affinity, so SQLite stores each value as it was bound.
  db->execute("CREATE TABLE v (a, b, c, d, e)");
  db->execute("INSERT INTO v VALUES (?, ?, ?, ?, ?)",
              {SqlValue(9007199254740993LL), 0.25, "한글", QByteArray("\0\1", 2), nullptr});
  const Row row = *db->queryFirst("SELECT * FROM v");
  // This is 2^53 + 1, which a double cannot hold; a detour through one would return
  // 9007199254740992.
  EXPECT_EQ(row.value("a").integer(), 9007199254740993LL);
  EXPECT_EQ(row.value("b").real(), 0.25);
  EXPECT_EQ(row.value("c").text(), "한글");
  EXPECT_TRUE(row.value("d").isBlob());
  EXPECT_TRUE(row.value("e").isNull());
  // Asking text for an integer yields an empty optional, not a converted number or 0.
  EXPECT_FALSE(row.value("c").integer().has_value());
}

TEST_F(DatabaseTest, FactoryKeepsOneConnectionPerPathAndRunsTheCreateStepOnce) {
  int creates = 0;
  const QString path = dir.filePath("shared.db");
  auto create = [&](Database& d) {
    ++creates;
    d.execute("CREATE TABLE s (x)");
  };
  auto first = openSharedDatabase(path, 1, create);
  auto second = openSharedDatabase(path, 1, create);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(creates, 1);
  EXPECT_EQ(first->userVersion(), 1);
  closeSharedDatabases();
  // The test's own references must go too, or the old connection would stay alive and the
  // reopening would not start from the file alone.
  first.reset();
  second.reset();
  auto reopened = openSharedDatabase(path, 1, create);
  // The file already carries version 1, the version asked for, so the create step is skipped.
  EXPECT_EQ(creates, 1);
  closeSharedDatabases();
}

TEST_F(DatabaseTest, AFailedCreateStepLeavesANewFileAtVersionZero) {
  const QString path = dir.filePath("broken.db");
  EXPECT_THROW(openSharedDatabase(path, 1,
                                  [](Database& d) {
                                    d.execute("CREATE TABLE a (x)");
                                    d.execute("CREATE TABLE a (x)");
                                  }),
               DatabaseException);
  // Opened without the factory, so no create step can touch the file before it is inspected.
  auto raw = Database::open(path);
  EXPECT_EQ(raw->userVersion(), 0);
  // The first CREATE succeeded, yet it was rolled back together with the failing second one.
  EXPECT_FALSE(raw->tableExists("a"));
}

TEST_F(DatabaseTest, FactoryFilesAreOwnerOnlyWhenNewAndTightenedWhenOpened) {
  const QString path = dir.filePath("private.db");
  const QString journal = path + "-journal";
  auto create = [](Database& d) { d.execute("CREATE TABLE s (x)"); };
  {
    auto shared = openSharedDatabase(path, 1, create);
    EXPECT_EQ(test::fileMode(path), 0600);
    // SQLite gives a journal the mode of its database file; a kept journal shows it.
    shared->execute("PRAGMA journal_mode = PERSIST");
    shared->execute("INSERT INTO s VALUES (1)");
    EXPECT_EQ(test::fileMode(journal), 0600);
    closeSharedDatabases();
  }
  // Loosens both files while they are closed, so the modes checked below can only come from the
  // reopening.
  ASSERT_TRUE(test::setFileMode(path, 0644));
  ASSERT_TRUE(test::setFileMode(journal, 0644));
  auto reopened = openSharedDatabase(path, 1, create);
  EXPECT_EQ(test::fileMode(path), 0600);
  EXPECT_EQ(test::fileMode(journal), 0600);
  closeSharedDatabases();
}

TEST_F(DatabaseTest, FactoryRefusesADamagedFileWithoutWritingToIt) {
  // A sound file of several pages at version 1, to be cut short below; opened for version 2, it
  // would be written to at once.
  const QString sound = dir.filePath("sound.db");
  {
    auto d = Database::open(sound);
    d->execute("CREATE TABLE s (x)");
    d->setUserVersion(1);
    for (int i = 0; i < 20; ++i) d->execute("INSERT INTO s VALUES (?)", {QByteArray(1000, char('a' + i))});
  }
  QFile soundFile(sound);
  ASSERT_TRUE(soundFile.open(QIODevice::ReadOnly));
  const QByteArray soundBytes = soundFile.readAll();
  // Half of more than 8192 bytes exceeds 4096, SQLite's default page size, so the truncated copy
  // keeps a whole first page with an intact header and the damage lies further in.
  ASSERT_GT(soundBytes.size(), 8192);

  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"garbage.db", QByteArray("this is no database, just some text that happens to be long enough ").repeated(40)},
      {"truncated.db", soundBytes.left(soundBytes.size() / 2)},
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath(c.name);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    // A plain try block instead of EXPECT_THROW, because the message is checked as well: it must
    // name the file by its absolute path.
    try {
      openSharedDatabase(path, 2, [](Database& d) { d.execute("CREATE TABLE s (x)"); });
      ADD_FAILURE() << c.name << " opened";
    } catch (const DatabaseException& e) {
      EXPECT_TRUE(e.message().contains(QFileInfo(path).absoluteFilePath())) << e.message().toStdString();
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Byte for byte the same, so the refusal came before any write; a leftover journal would
    // betray one that had begun.
    EXPECT_EQ(after.readAll(), c.bytes) << c.name;
    EXPECT_FALSE(QFile::exists(path + "-journal")) << c.name;
  }
  closeSharedDatabases();
}

}  // namespace
}  // namespace brumelo

namespace brumelo {
namespace {

TEST(DatabaseFactoryTest, InitLogsItsLine) {
  // Must exist before the call below to catch its line.
  test::LogCapture log;
  initDatabaseFactory();
  ASSERT_EQ(log.lines().size(), 1);
  EXPECT_TRUE(log.lines().first().startsWith("[DB] Desktop database factory initialized"));
}

}  // namespace
}  // namespace brumelo
