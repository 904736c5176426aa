/*
 * Checks the Value tree on its own, without reader or writer: number conversions, equality and
 * member lookup.
 */
#include "fenwold/platform/json/value.hpp"

#include <gtest/gtest.h>

namespace fenwold::platform::json {
namespace {

TEST(ValueTest, IntegersKeepTheirSignAndFitChecks) {
  EXPECT_EQ(Value(5).kind(), Kind::integer);
  EXPECT_EQ(Value(5).as_u64(), 5u);
  EXPECT_EQ(Value(5).as_i64(), 5);
  EXPECT_EQ(Value(-5).as_u64(), std::nullopt);
  EXPECT_EQ(Value(-5).as_i64(), -5);
  // 2^63 is one more than the largest signed 64-bit integer.
  EXPECT_EQ(Value(std::uint64_t{1} << 63).as_i64(), std::nullopt);
  EXPECT_EQ(Value(5), Value(std::uint64_t{5}));
  // Integer and float differ even when as_f64 gives the same number.
  EXPECT_NE(Value(5), Value(5.0));
  EXPECT_EQ(Value(5).as_f64(), 5.0);
}

TEST(ValueTest, EqualityIgnoresPositions) {
  Value placed("text");
  placed.set_position({3, 4});
  EXPECT_EQ(placed, Value("text"));
}

TEST(ValueTest, FindGivesTheFirstMemberWithTheKey) {
  // Repeated keys stay in the object; lookup on a non-object gives null.
  const Value object(Object{{"a", Value(1)}, {"b", Value(2)}, {"a", Value(3)}});
  ASSERT_NE(object.find("a"), nullptr);
  EXPECT_EQ(*object.find("a"), Value(1));
  EXPECT_EQ(object.find("c"), nullptr);
  EXPECT_EQ(Value(1).find("a"), nullptr);
}

}  // namespace
}  // namespace fenwold::platform::json
