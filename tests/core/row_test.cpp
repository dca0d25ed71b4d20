#include "core/row.h"

#include <gtest/gtest.h>

namespace brumelo {
namespace {

// A lookup starts where the last one ended; keys removed meanwhile must not make it miss one.
TEST(RowTest, ALookupAfterKeysWereRemovedStillFindsEveryKey) {
  Row row{{"cloud_id", "pet"}, {"deleted_at", SqlValue()}, {"emoji", "🐶"}, {"name", "Pet"},
          {"sort_order", 12},  {"sync_version", 20},        {"user_id", "u"}};
  EXPECT_EQ(row.value("sync_version"), SqlValue(20));
  Row copy = row;
  copy.remove("user_id");
  copy.remove("sync_version");
  for (const char* column : {"cloud_id", "deleted_at", "emoji", "name", "sort_order"})
    EXPECT_TRUE(copy.contains(column)) << column;
  EXPECT_EQ(copy.value("cloud_id"), SqlValue("pet"));
}

}  // namespace
}  // namespace brumelo
