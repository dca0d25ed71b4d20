#include "core/preference_store.h"

#include "core/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
  EXPECT_EQ(store.getDouble("n"), 3.0);
  store.remove("k");
  EXPECT_FALSE(store.containsKey("k"));
  EXPECT_FALSE(PreferenceStore(path()).containsKey("k"));
}

TEST_F(PreferenceStoreTest, CorruptFileStartsEmptyWithOneLogLine) {
  {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{not json");
  }
  test::LogCapture logs;
  PreferenceStore store(path());
  EXPECT_TRUE(store.keys().isEmpty());
  EXPECT_EQ(logs.count("[Prefs]"), 1);
  store.setBool("ok", true);  // and it can be written again
  EXPECT_EQ(PreferenceStore(path()).getBool("ok"), true);
}

TEST_F(PreferenceStoreTest, UnwritableLocationThrowsAndKeepsMemoryConsistent) {
  PreferenceStore store(dir.filePath("no/such/folder/prefs.json"));
  EXPECT_THROW(store.setBool("x", true), AppException);
  EXPECT_FALSE(store.containsKey("x"));
}

}  // namespace
}  // namespace brumelo
