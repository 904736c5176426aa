/*
 * Checks reading JSON text into C++ scalars, lists and generic values, along with the wording and
 * position of failures. Failing cases go through read_failure, which turns a read into one string,
 * so an unexpected success appears as a text mismatch. When a value is refused for its type or
 * range, the column is that of its last character, counted from 1.
 */
#include "fenwold/platform/json/codec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fenwold/platform/json/json.hpp"

namespace fenwold::platform::json {
namespace {

// Success yields a fixed sentence that matches none of the expected messages, and error() is
// called only on a failure.
template <class T>
std::string read_failure(std::string_view text) {
  const auto result = from_json<T>(text);
  return result ? "read without error" : result.error().message();
}

TEST(IntegerCodecTest, RangeAndTypeChecksNameTheType) {
  struct Row {
    std::string message;
    std::string expected;
  };
  // A number of the right kind but out of range is an invalid value; a wrong kind is an invalid
  // type, and `1.0` is refused because its spelling makes it a float. 4294967296 is 2^32, one more
  // than u32 holds. The long string is cut to 120 characters in the message, but the column counts
  // all of it: 2^20 digits plus two quotes.
  const Row rows[] = {
      {read_failure<std::uint32_t>("-1"),
       "invalid value: integer `-1`, expected u32 at line 1 column 2"},
      {read_failure<std::uint32_t>("4294967296"),
       "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
      {read_failure<std::uint32_t>("1.5"),
       "invalid type: floating point `1.5`, expected u32 at line 1 column 3"},
      {read_failure<std::uint32_t>("1.0"),
       "invalid type: floating point `1.0`, expected u32 at line 1 column 3"},
      {read_failure<std::uint32_t>(R"("5")"),
       "invalid type: string \"5\", expected u32 at line 1 column 3"},
      // A quoted value shows only its start.
      {read_failure<std::uint32_t>("\"" + std::string(1 << 20, '5') + "\""),
       "invalid type: string \"" + std::string(120, '5') + "…\", expected u32 at line 1 column " +
           std::to_string((1 << 20) + 2)},
      {read_failure<std::uint8_t>("256"),
       "invalid value: integer `256`, expected u8 at line 1 column 3"},
      {read_failure<std::uint16_t>("-7"),
       "invalid value: integer `-7`, expected u16 at line 1 column 2"},
      {read_failure<std::uint64_t>("-1"),
       "invalid value: integer `-1`, expected u64 at line 1 column 2"},
      {read_failure<std::int32_t>("-2147483649"),
       "invalid value: integer `-2147483649`, expected i32 at line 1 column 11"},
      {read_failure<std::int64_t>("9223372036854775808"),
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19"},
      {read_failure<std::int64_t>("true"),
       "invalid type: boolean `true`, expected i64 at line 1 column 4"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.message, row.expected);
  }
  EXPECT_EQ(from_json<std::uint32_t>("4294967295"), 4294967295u);
  // This is 2^64 - 1, which a detour through double would round up to 2^64.
  EXPECT_EQ(from_json<std::uint64_t>("18446744073709551615"),
            std::uint64_t{18446744073709551615u});
  EXPECT_EQ(from_json<std::int64_t>("-9223372036854775808"),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(from_json<std::int32_t>("-5"), -5);
}

TEST(ScalarCodecTest, BooleansTextsAndFloats) {
  EXPECT_EQ(from_json<bool>("false"), false);
  EXPECT_EQ(read_failure<bool>("1"),
            "invalid type: integer `1`, expected a boolean at line 1 column 1");
  EXPECT_EQ(from_json<std::string>(R"("a\nb")"), "a\nb");
  EXPECT_EQ(read_failure<std::string>("null"),
            "invalid type: null, expected a string at line 1 column 4");
  EXPECT_EQ(read_failure<std::string>("[1]"),
            "invalid type: sequence, expected a string at line 1 column 3");
  EXPECT_EQ(read_failure<std::string>(R"({"a":1})"),
            "invalid type: map, expected a string at line 1 column 7");
  // Floats accept integer spellings, though integers refuse `1.0`; a quoted number stays a string.
  EXPECT_EQ(from_json<double>("45"), 45.0);
  EXPECT_EQ(from_json<double>("-45"), -45.0);
  EXPECT_EQ(from_json<double>("1.5e3"), 1500.0);
  EXPECT_EQ(read_failure<double>(R"("1.5")"),
            "invalid type: string \"1.5\", expected f64 at line 1 column 5");
}

TEST(ScalarCodecTest, FoundValuesAreDescribedOnOneLine) {
  const Value text(std::string("say \"hi\"\n\t\\ \x01\x7f caf\xc3\xa9"));
  // Line breaks and other control characters are escaped so that the description stays on one
  // line, while the two UTF-8 bytes of the accented letter pass unchanged.
  EXPECT_EQ(describe(text), "string \"say \\\"hi\\\"\\n\\t\\\\ \\u{1}\\u{7f} caf\xc3\xa9\"");
  EXPECT_EQ(describe(Value(1e21)), "floating point `1e21`");
  EXPECT_EQ(describe(Value(-0.0)), "floating point `-0.0`");
  EXPECT_EQ(describe(Value(false)), "boolean `false`");
  EXPECT_EQ(describe(Value(std::numeric_limits<std::int64_t>::min())),
            "integer `-9223372036854775808`");
}

TEST(ContainerCodecTest, OptionalAndVector) {
  using Sizes = std::vector<std::optional<std::uint32_t>>;
  const auto sizes = from_json<Sizes>("[1,null,3]");
  ASSERT_TRUE(sizes.has_value());
  EXPECT_EQ(*sizes, (Sizes{1u, std::nullopt, 3u}));
  EXPECT_EQ(to_json_compact(*sizes), "[1,null,3]");
  // The position is that of the element, which ends at column 5, not that of the closing bracket
  // at column 6.
  EXPECT_EQ(read_failure<Sizes>("[1,-2]"),
            "invalid value: integer `-2`, expected u32 at line 1 column 5");
  EXPECT_EQ(read_failure<Sizes>(R"({"a":1})"),
            "invalid type: map, expected a sequence at line 1 column 7");
  // Two layers: the outer one says that the read worked, the inner one that the text held null.
  const auto absent = from_json<std::optional<std::string>>("null");
  ASSERT_TRUE(absent.has_value());
  EXPECT_EQ(*absent, std::nullopt);
}

TEST(ContainerCodecTest, GenericValueIsKeptAsRead) {
  const auto value = from_json<Value>(R"({"b":[1,2.0],"a":null})");
  ASSERT_TRUE(value.has_value());
  // Sorting the keys or writing 2.0 as 2 would both break this match.
  EXPECT_EQ(write_compact(*value), R"({"b":[1,2.0],"a":null})");
}

TEST(ReadErrorTest, DecodeErrorsBecomeReadErrorsWithThePosition) {
  const ReadError error = to_read_error(DecodeError("missing field `x`", {2, 7}));
  EXPECT_EQ(error.message(), "missing field `x` at line 2 column 7");
  EXPECT_EQ(error.reason(), "missing field `x`");
}

TEST(ReadErrorTest, SyntaxErrorsComeBeforeSchemaErrors) {
  // The 5 is already the wrong type for a string, yet the stray x is reported: a type failure may
  // be returned only once the rest of the text proves well formed.
  EXPECT_EQ(read_failure<std::string>("5 x"), "trailing characters at line 1 column 3");
  EXPECT_EQ(read_failure<std::vector<std::string>>("[5,"),
            "EOF while parsing a value at line 1 column 3");
}

}  // namespace
}  // namespace fenwold::platform::json
