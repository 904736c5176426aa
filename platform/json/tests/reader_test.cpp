/*
 * Exercises parse, which turns text into a tree of values or into an error with a reason and a
 * position. Malformed texts run through one parameterised table that checks reason and position
 * separately. The remaining tests look at successful trees: how numbers are classed, how escapes
 * are decoded, that objects keep what was written, and where values and keys are said to end.
 */
#include "fenwold/platform/json/reader.hpp"
#include "printers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace fenwold::platform::json {
namespace {

// One malformed text with the bare reason, without the position that message() appends, and the
// place where reading stopped.
struct SyntaxCase {
  std::string text;
  std::string reason;
  std::uint32_t line;
  // Counts bytes taken on the current line, so it is 0 when nothing on that line has been read, as
  // for an empty text or just after a line break.
  std::uint32_t column;
};

class ReaderSyntaxErrorTest : public testing::TestWithParam<SyntaxCase> {};

TEST_P(ReaderSyntaxErrorTest, NamesTheReasonAndWhereTheReaderStood) {
  const SyntaxCase& row = GetParam();
  const auto result = parse(row.text);
  // Must stop the test here, since error() below has no meaning on a successful parse.
  ASSERT_FALSE(result.has_value()) << row.text;
  EXPECT_EQ(result.error().reason(), row.reason) << row.text;
  EXPECT_EQ(result.error().position(), (Position{row.line, row.column}))
      << row.text << " gave column " << result.error().position().column;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReaderSyntaxErrorTest,
    testing::Values(
        SyntaxCase{"", "EOF while parsing a value", 1, 0},
        SyntaxCase{"   ", "EOF while parsing a value", 1, 3},
        SyntaxCase{"x", "expected value", 1, 1},
        SyntaxCase{"\n\n  x", "expected value", 3, 3},
        SyntaxCase{"]", "expected value", 1, 1},
        SyntaxCase{"nul", "EOF while parsing a value", 1, 3},
        SyntaxCase{"nulx", "expected ident", 1, 4},
        SyntaxCase{"trux", "expected ident", 1, 4},
        SyntaxCase{"1 2", "trailing characters", 1, 3},
        SyntaxCase{"[1]\n x", "trailing characters", 2, 2},
        SyntaxCase{"[", "EOF while parsing a list", 1, 1},
        SyntaxCase{"[1", "EOF while parsing a list", 1, 2},
        SyntaxCase{"[1,", "EOF while parsing a value", 1, 3},
        SyntaxCase{"[1 2]", "expected `,` or `]`", 1, 4},
        SyntaxCase{"[1}", "expected `,` or `]`", 1, 3},
        SyntaxCase{"[1,]", "trailing comma", 1, 4},
        SyntaxCase{"{", "EOF while parsing an object", 1, 1},
        SyntaxCase{"{\"a\"", "EOF while parsing an object", 1, 4},
        SyntaxCase{"{\"a\" 1}", "expected `:`", 1, 6},
        SyntaxCase{"{\"a\":}", "expected value", 1, 6},
        SyntaxCase{"{\"a\":1 \"b\":2}", "expected `,` or `}`", 1, 8},
        SyntaxCase{"{\"a\":1,}", "trailing comma", 1, 8},
        SyntaxCase{"{\"a\":1,", "EOF while parsing a value", 1, 7},
        SyntaxCase{"{1:2}", "key must be a string", 1, 2},
        SyntaxCase{"{,}", "key must be a string", 1, 2},
        SyntaxCase{"01", "invalid number", 1, 2},
        SyntaxCase{"-", "EOF while parsing a value", 1, 1},
        SyntaxCase{"-x", "invalid number", 1, 2},
        SyntaxCase{"1.", "EOF while parsing a value", 1, 2},
        SyntaxCase{"1.x", "invalid number", 1, 3},
        SyntaxCase{"1e", "EOF while parsing a value", 1, 2},
        SyntaxCase{"1e+", "EOF while parsing a value", 1, 3},
        SyntaxCase{"1ex", "invalid number", 1, 3},
        SyntaxCase{"1e400", "number out of range", 1, 5},
        SyntaxCase{"-1e400", "number out of range", 1, 6},
        SyntaxCase{"1e99999999999", "number out of range", 1, 12},
        SyntaxCase{"\"abc", "EOF while parsing a string", 1, 4},
        SyntaxCase{"\"\\", "EOF while parsing a string", 1, 2},
        SyntaxCase{"\"\\x\"", "invalid escape", 1, 3},
        SyntaxCase{"\"\\u12\"", "EOF while parsing a string", 1, 6},
        SyntaxCase{"\"\\u12g4\"", "invalid escape", 1, 7},
        SyntaxCase{"\"\\uDC00\"", "lone leading surrogate in hex escape", 1, 7},
        SyntaxCase{"\"\\uD800\"", "unexpected end of hex escape", 1, 8},
        SyntaxCase{"\"\\uD800\\n\"", "unexpected end of hex escape", 1, 9},
        SyntaxCase{"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape", 1, 13},
        SyntaxCase{"\"\\uD800", "EOF while parsing a string", 1, 7},
        SyntaxCase{"\"a\nb\"",
                   "control character (\\u0000-\\u001F) found while parsing a string",
                   2, 0},
        SyntaxCase{"[\"\x01\"]",
                   "control character (\\u0000-\\u001F) found while parsing a string",
                   1, 3},
        SyntaxCase{"\"\xff\"", "invalid unicode code point", 1, 3},
        SyntaxCase{"{\"k\xc3\":1}", "invalid unicode code point", 1, 5},
        SyntaxCase{"\"\xed\xa0\x80\"", "invalid unicode code point", 1, 5},
        SyntaxCase{std::string(128, '['), "recursion limit exceeded", 1, 128},
        SyntaxCase{std::string(127, '[') + "{", "recursion limit exceeded", 1, 128}));

TEST(ReaderTest, MessageEndsWithThePosition) {
  const auto result = parse("{\"a\":1,}");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message(), "trailing comma at line 1 column 8");
}

// The table above refuses a 128th level, whether array or object; 127 is the deepest that reads.
TEST(ReaderTest, NestingUpToTheLimitReads) {
  const std::string text = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(parse(text).has_value());
}

TEST(ReaderTest, IntegersAndFloatsAreToldApartByHowTheyWereWritten) {
  struct Row {
    std::string text;
    Value expected;
  };
  // A fraction or exponent makes a float even when the value is whole. Integers reach from -2^63
  // to 2^64 - 1, and one step beyond either end falls back to a float instead of failing. Numbers
  // too small for a double become zero, and a zero stays zero whatever its exponent, whereas
  // `1e400` in the table above is an error.
  const Row rows[] = {
      {"5", Value(5)},
      {"-5", Value(-5)},
      {"5.0", Value(5.0)},
      {"5e0", Value(5.0)},
      {"5E+1", Value(50.0)},
      {"0.25", Value(0.25)},
      {"18446744073709551615", Value(std::uint64_t{18446744073709551615u})},
      {"18446744073709551616", Value(18446744073709551616.0)},
      {"-9223372036854775808", Value(std::numeric_limits<std::int64_t>::min())},
      {"-9223372036854775809", Value(-9223372036854775809.0)},
      {"1e-400", Value(0.0)},
      {"0e99999999999", Value(0.0)},
      {"1e-99999999999", Value(0.0)},
  };
  for (const Row& row : rows) {
    const auto value = parse(row.text);
    ASSERT_TRUE(value.has_value()) << row.text;
    // Checked apart from the value so that an integer read as a float is reported as a difference
    // of kind.
    EXPECT_EQ(value->kind(), row.expected.kind()) << row.text;
    EXPECT_EQ(*value, row.expected) << row.text;
  }
}

TEST(ReaderTest, MinusZeroIsANegativeFloat) {
  const auto value = parse("-0");
  ASSERT_TRUE(value.has_value());
  ASSERT_NE(value->if_float(), nullptr);
  // -0.0 == 0.0 holds for doubles, so only the sign bit can show that the minus was kept; an
  // integer zero could not carry it.
  EXPECT_TRUE(std::signbit(*value->if_float()));
}

TEST(ReaderTest, EscapesAndSurrogatePairsBecomeUtf8) {
  struct Row {
    std::string text;
    std::string expected;
  };
  // Surrogate pairs join into one code point: d83d and de00 give 0x10000 + (0x3d << 10) + 0x200 =
  // 0x1f600, four bytes in UTF-8. The expected NUL is built with a length because a plain literal
  // would end before it.
  const Row rows[] = {
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u00e9\u00C9")", "\xc3\xa9\xc3\x89"},
      {R"("\u20ac")", "\xe2\x82\xac"},
      {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
      {R"("\u0000")", std::string(1, '\0')},
      {"\"caf\xc3\xa9 \xf0\x9f\x98\x80\"", "caf\xc3\xa9 \xf0\x9f\x98\x80"},
  };
  for (const Row& row : rows) {
    const auto value = parse(row.text);
    ASSERT_TRUE(value.has_value()) << row.text;
    ASSERT_NE(value->if_string(), nullptr) << row.text;
    EXPECT_EQ(*value->if_string(), row.expected) << row.text;
  }
}

TEST(ReaderTest, ObjectsKeepOrderAndRepeatedKeys) {
  const auto value = parse(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(value.has_value());
  // A reference into the tree, so `value` has to outlive it.
  const Object& members = *value->if_object();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].key, "b");
  EXPECT_EQ(members[1].key, "a");
  EXPECT_EQ(members[2].key, "b");
  EXPECT_EQ(members[2].value, Value(3));
}

TEST(ReaderTest, ValuesAndKeysRememberWhereTheyEnded) {
  const auto value = parse("{\n  \"amount\": [1, \"xy\"],\n  \"n\": null\n}");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->position(), (Position{4, 1}));
  const Object& members = *value->if_object();
  EXPECT_EQ(members[0].key_position, (Position{2, 10}));
  EXPECT_EQ(members[0].value.position(), (Position{2, 21}));
  const Array& items = *members[0].value.if_array();
  EXPECT_EQ(items[0].position(), (Position{2, 14}));
  EXPECT_EQ(items[1].position(), (Position{2, 20}));
  EXPECT_EQ(members[1].value.position(), (Position{3, 11}));
}

}  // namespace
}  // namespace fenwold::platform::json
