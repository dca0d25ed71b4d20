/*
 * Pins down how a Result behaves, either a success holding data or a failure holding a message and
 * perhaps an exception. The tests branch on it with when, transform it with map, print it and
 * compare it. Each builds its own values and shares no state with the others, so they can run in
 * any order.
 */
#include "core/result.h"

#include <gtest/gtest.h>

#include <optional>

namespace brumelo {
namespace {

TEST(ResultTest, WhenCallsExactlyOneCallback) {
  const auto ok = Result<int>::success(7);
  const auto bad = Result<int>::failure("boom");
  EXPECT_EQ(ok.when([](int v) { return v * 2; }, [](const QString&, const std::exception_ptr&) { return -1; }), 14);
  // No exception was passed to this failure, so e is null and the callback appends the question
  // mark.
  EXPECT_EQ(bad.when([](int) { return QString("ok"); },
                     [](const QString& m, const std::exception_ptr& e) { return m + (e ? "!" : "?"); }),
            "boom?");
}

TEST(ResultTest, MapOnFailureKeepsTheSameErrorObjectAndSkipsTransform) {
  const auto error = std::make_exception_ptr(std::runtime_error("db"));
  const auto failure = Result<int>::failure("Failed", error);
  bool called = false;
  const Result<QString> mapped = failure.map([&](int) {
    called = true;
    return QString("x");
  });
  EXPECT_FALSE(called);
  ASSERT_TRUE(mapped.isFailure());
  EXPECT_EQ(mapped.message(), "Failed");
  EXPECT_EQ(mapped.error(), error);  // the very same object
}

TEST(ResultTest, MapOnSuccessWithAbsentDataStillCallsTransform) {
  const auto empty = Result<std::optional<int>>::success(std::nullopt);
  // The transform turns the absent value into false, so false data below shows that it ran: a
  // success without a value is still a success.
  const auto mapped = empty.map([](const std::optional<int>& v) { return v.has_value(); });
  ASSERT_TRUE(mapped.isSuccess());
  EXPECT_FALSE(mapped.data());
}

TEST(ResultTest, TextForm) {
  EXPECT_EQ(Result<int>::success(3).toString(), "Success(3)");
  EXPECT_EQ(Result<std::optional<int>>::success(std::nullopt).toString(), "Success(null)");
  EXPECT_EQ(Result<std::optional<int>>::success(4).toString(), "Success(4)");
  EXPECT_EQ(Result<Unit>::success(Unit{}).toString(), "Success(null)");
  EXPECT_EQ(Result<int>::failure("No data").toString(), "Failure(No data, null)");
  const auto withError = Result<int>::failure("Bad", std::make_exception_ptr(std::runtime_error("disk full")));
  EXPECT_EQ(withError.toString(), "Failure(Bad, disk full)");
}

TEST(ResultTest, Equality) {
  EXPECT_EQ(Result<int>::success(5), Result<int>::success(5));
  EXPECT_NE(Result<int>::success(5), Result<int>::success(6));
  EXPECT_NE(Result<int>::success(5), Result<int>::failure("5"));
  // Exception pointers compare by the object they point to, so e1 and e2 differ although both hold
  // the text "a".
  const auto e1 = std::make_exception_ptr(std::runtime_error("a"));
  const auto e2 = std::make_exception_ptr(std::runtime_error("a"));
  EXPECT_EQ(Result<int>::failure("m", e1), Result<int>::failure("m", e1));
  EXPECT_NE(Result<int>::failure("m", e1), Result<int>::failure("m", e2));
  EXPECT_EQ(Result<int>::failure("m"), Result<int>::failure("m"));
}

}  // namespace
}  // namespace brumelo
