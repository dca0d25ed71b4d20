/*
 * Exercises PreferenceStore on real files in a temporary folder, mostly by writing with one store
 * and reading with a second one opened on the same path. Changes are saved at once, and one that
 * cannot be saved throws AppException and leaves memory as it was. A file that does not hold a
 * JSON object is set aside under a new name, while a single bad entry leaves the rest of the file
 * in use.
 */
#include "core/preference_store.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/file_mode.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  QString path() const { return dir.filePath("prefs.json"); }
  QTemporaryDir dir;
};

TEST_F(PreferenceStoreTest, TypedValuesSurviveARestart) {
  {
    PreferenceStore store(path());
    store.setBool("onboarding_completed", true);
    store.setInt("big", 9007199254740993LL);  // beyond a double's exact range
    store.setDouble("ratio", 0.25);
    store.setString("selected_currency", "KRW");
    store.setStringList("list", {"a", "나", ""});
  }
  PreferenceStore reopened(path());
  EXPECT_EQ(reopened.getBool("onboarding_completed"), true);
  EXPECT_EQ(reopened.getInt("big"), 9007199254740993LL);
  EXPECT_EQ(reopened.getDouble("ratio"), 0.25);
  EXPECT_EQ(reopened.getString("selected_currency"), QString("KRW"));
  EXPECT_EQ(reopened.getStringList("list"), (QStringList{"a", "나", ""}));
}

TEST_F(PreferenceStoreTest, WrongTypeOrMissingKeyGivesNothingAndRemoveForgets) {
  PreferenceStore store(path());
  store.setString("k", "text");
  EXPECT_FALSE(store.getBool("k").has_value());
  EXPECT_FALSE(store.getInt("k").has_value());
  EXPECT_FALSE(store.getString("missing").has_value());
  store.setInt("n", 3);
  // An int can be read as a double, though a string cannot be read as an int.
  EXPECT_EQ(store.getDouble("n"), 3.0);
  store.remove("k");
  EXPECT_FALSE(store.containsKey("k"));
  // A second store reads the file while the first is still open, so the removal must already be
  // saved.
  EXPECT_FALSE(PreferenceStore(path()).containsKey("k"));
}

TEST_F(PreferenceStoreTest, CorruptFileIsKeptUnderADatedNameAndTheStoreStartsEmpty) {
  // The first is not JSON; the second is valid JSON, but an array where an object is expected.
  const QByteArray damaged[] = {"{not json", "[1, 2]"};
  for (const QByteArray& bytes : damaged) {
    {
      QFile f(path());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    test::LogCapture logs;
    PreferenceStore store(path());
    EXPECT_TRUE(store.keys().isEmpty());
    // Together the two counts say that the one [Prefs] line is the corruption message.
    EXPECT_EQ(logs.count("[Prefs]"), 1);
    EXPECT_EQ(logs.count("[Prefs] Corrupt preference file"), 1);
    store.setBool("ok", true);  // and it can be written again
    EXPECT_EQ(PreferenceStore(path()).getBool("ok"), true);
  }
  // Both damaged files are kept, each with its bytes, under names of their own.
  const QStringList kept = QDir(dir.path()).entryList({"prefs.json.damaged-*"}, QDir::Files, QDir::Name);
  ASSERT_EQ(kept.size(), 2);
  // The optional numeric tail allows for a second file set aside within the same second.
  static const QRegularExpression dated("^prefs\\.json\\.damaged-\\d{8}-\\d{6}(-\\d+)?$");
  QList<QByteArray> contents;
  for (const QString& name : kept) {
    EXPECT_TRUE(dated.match(name).hasMatch()) << name.toStdString();
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    contents << f.readAll();
  }
  EXPECT_TRUE(contents.contains("{not json"));
  EXPECT_TRUE(contents.contains("[1, 2]"));
}

TEST_F(PreferenceStoreTest, ValueOfTheWrongTypeIsLoggedOnceAndReadsAsUnset) {
  {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // device_id is a sound int entry, its number kept as text, and fails when read as a string;
    // other_id says string but holds a number, so it is bad in itself.
    f.write(R"({"device_id": {"t": "int", "v": "12345"},
               "other_id": {"t": "string", "v": 678},
               "kept": {"t": "string", "v": "yes"}})");
  }
  test::LogCapture logs;
  PreferenceStore store(path());
  // Logged on opening, before any value has been read.
  EXPECT_EQ(logs.count("[Prefs] Unreadable value of other_id"), 1);
  EXPECT_TRUE(logs.lines().filter("other_id").front().contains("678"));
  EXPECT_FALSE(store.getString("device_id").has_value());
  EXPECT_FALSE(store.getString("device_id").has_value());
  // The second read adds no further message.
  EXPECT_EQ(logs.count("device_id"), 1);
  EXPECT_TRUE(logs.lines().filter("device_id").front().contains("12345"));
  EXPECT_EQ(store.getInt("device_id"), 12345);  // still there for a reader of its own type
  EXPECT_EQ(store.getString("kept"), QString("yes"));
  // Bad entries do not cause the file to be set aside.
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.damaged-*"}).isEmpty());
}

TEST_F(PreferenceStoreTest, UnwritableLocationThrowsAndKeepsMemoryConsistent) {
  PreferenceStore store(dir.filePath("no/such/folder/prefs.json"));
  EXPECT_THROW(store.setBool("x", true), AppException);
  EXPECT_FALSE(store.containsKey("x"));
}

TEST_F(PreferenceStoreTest, FailedRemoveOrClearLeavesMemoryAsTheFileStillIs) {
  const QString folder = dir.filePath("prefs");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + "/prefs.json";
  const std::function<void(PreferenceStore&)> changes[] = {
      [](PreferenceStore& s) { s.remove("a"); },
      [](PreferenceStore& s) { s.clear(); },
  };
  for (const auto& change : changes) {
    PreferenceStore store(file);
    // On the second pass the file still holds both keys, as the failed change never reached it.
    store.setString("a", "1");
    store.setString("b", "2");
    // The folder goes away under the store, so the next save cannot be written.
    ASSERT_TRUE(QDir().rename(folder, folder + "-away"));
    EXPECT_THROW(change(store), AppException);
    EXPECT_EQ(store.getString("a"), QString("1"));
    EXPECT_EQ(store.getString("b"), QString("2"));
    // Put back so that the file can be read again and the next pass can use the path.
    ASSERT_TRUE(QDir().rename(folder + "-away", folder));
    const PreferenceStore onDisk(file);
    EXPECT_EQ(onDisk.keys().size(), store.keys().size());
    EXPECT_EQ(onDisk.getString("a"), QString("1"));
  }
}

TEST_F(PreferenceStoreTest, FileIsOwnerOnlyWhenNewAndTightenedWhenOpened) {
  {
    PreferenceStore store(path());
    store.setBool("x", true);
  }
  EXPECT_EQ(test::fileMode(path()), 0600);
  ASSERT_TRUE(test::setFileMode(path(), 0644));
  // Opening alone must bring 0644, readable by group and others, back to 0600; no setter is
  // called.
  PreferenceStore reopened(path());
  EXPECT_EQ(test::fileMode(path()), 0600);
  EXPECT_EQ(reopened.getBool("x"), true);
}

}  // namespace
}  // namespace brumelo
