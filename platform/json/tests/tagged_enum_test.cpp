/*
 * Checks how enums and variants turn into JSON and back in three shapes: a name, an object with
 * `kind` and `amount`, and a name alone or as the single key of an object. Small types are given
 * name tables, which Codec specializations tie to the shared codecs. The tests then write with
 * to_json_compact and read either from text with from_json, whose messages carry a line and
 * column, or from a parsed tree with decode. Whole messages are compared, so their wording and
 * columns are fixed here too.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "fenwold/platform/json/adjacently_tagged.hpp"
#include "fenwold/platform/json/externally_tagged.hpp"
#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/unit_enum.hpp"
#include "expect_as_tree.hpp"

namespace fenwold::platform::json {
namespace {

enum class TestScope { bin, order_total };
// Names match the enumerators by position: `order_total` is 1 and takes the second entry.
// Reordering one side alone would swap the names in the JSON.
inline constexpr std::array<std::string_view, 2> test_scope_names{"bin", "order_total"};

struct Active {
  friend bool operator==(Active, Active) = default;
};
struct Sold {
  friend bool operator==(Sold, Sold) = default;
};
struct Other {
  std::string value;
  friend bool operator==(const Other&, const Other&) = default;
};
using TestStatus = std::variant<Active, Sold, Other>;
// Rows follow the order of the variant's alternatives. A unit variant's first name is the one in
// the JSON; the second appears in messages, as in `unit variant TestStatus::Active`. For `other`
// that text comes from RecordSchema<Other>::expecting.
inline constexpr TaggedEnum<3> test_status{
    "TestStatus",
    {{unit_variant("active", "Active"), unit_variant("sold", "Sold"),
      data_variant("other")}}};

// A wrapper type, and two alternatives holding the same type.
struct Unit {
  friend bool operator==(Unit, Unit) = default;
};
// With std::string present twice, a plain string cannot pick an alternative, so the tests use
// std::in_place_index. Variant equality also compares the index, which keeps a MissingTag holding
// "d" apart from an InvalidTag holding "d".
struct TestParseError : std::variant<std::uint32_t, std::string, std::string, Unit> {
  using variant::variant;
};
inline constexpr TaggedEnum<4> test_parse_error{
    "TestParseError",
    {{data_variant("InvalidKind"), data_variant("MissingTag"),
      data_variant("InvalidTag"), unit_variant("InvalidUnit", "InvalidUnit")}}};

enum class TestDelivery { shipped, delivered };
inline constexpr TaggedEnum<2> test_delivery{
    "TestDelivery",
    {{unit_variant("shipped", "Shipped"), unit_variant("delivered", "Delivered")}}};

// Puts an externally tagged value inside the `amount` of an adjacently tagged one. It has no
// operator==, so tests compare `error` instead.
struct Problem {
  TestParseError error;
};
using TestValidation = std::variant<Problem, Unit>;
inline constexpr TaggedEnum<2> test_validation{
    "TestValidation",
    {{data_variant("parse_error"), unit_variant("missing_title", "MissingTitle")}}};

}  // namespace

// Specializations must be declared in a namespace that encloses the template, and before a use
// that would instantiate it. Hence the unnamed namespace is closed above and opened again before
// the tests.
template <>
struct Codec<TestScope> : UnitEnumCodec<TestScope, test_scope_names> {};

template <>
struct RecordSchema<Other> {
  static constexpr std::string_view name = "Other";
  static constexpr std::string_view expecting = "struct variant TestStatus::Other";
  static constexpr FieldList fields{field("value", &Other::value)};
};

template <>
struct Codec<TestStatus> : AdjacentlyTaggedCodec<TestStatus, test_status> {};

template <>
struct Codec<TestDelivery> : AdjacentlyTaggedCodec<TestDelivery, test_delivery> {};

template <>
struct Codec<TestParseError>
    : ExternallyTaggedCodec<TestParseError, test_parse_error> {};

template <>
struct RecordSchema<Problem> {
  static constexpr std::string_view name = "Problem";
  static constexpr FieldList fields{field("error", &Problem::error)};
};

template <>
struct Codec<TestValidation>
    : AdjacentlyTaggedCodec<TestValidation, test_validation> {};

namespace {

// A successful read gives a fixed phrase that matches no expected message, so a text accepted by
// mistake shows up as a plain mismatch.
template <class T>
std::string read_failure(std::string_view text) {
  const auto result = from_json<T>(text);
  return result ? "read without error" : result.error().message();
}

// Here decode sees only the tree. The parse result is dereferenced without a check, so `text` must
// be well-formed JSON.
template <class T>
std::string buffered_failure(std::string_view text) {
  const auto result = decode<T>(*parse(text));
  return result ? "read without error" : result.error().message();
}

TEST(UnitEnumTest, WrittenAsNameAndReadFromNameOrSingleKeyObject) {
  EXPECT_EQ(to_json_compact(TestScope::order_total), R"("order_total")");
  for (std::string_view text : {R"("order_total")", R"({"order_total":null})"}) {
    const auto scope = from_json<TestScope>(text);
    ASSERT_TRUE(scope.has_value()) << text;
    EXPECT_EQ(*scope, TestScope::order_total);
  }
}

// Read from the tokens inside a list, a name or its object form gives
// what a tree of the same text decodes to, value or failure alike.
TEST(UnitEnumTest, TokenReadingAgreesWithTheTree) {
  const std::string texts[] = {
      R"(["bin","order_total"])",
      R"([{"bin":null},"bin"])",
      R"(["order\u005ftotal"])",
      R"(["Bin"])",
      R"([5])",
      R"(["bin" "bin"])",
  };
  for (const std::string& text : texts) {
    expect_as_tree<std::vector<TestScope>>(text);
  }
}

TEST(UnitEnumTest, Failures) {
  struct Row {
    std::string text;
    std::string message;
  };
  // A wrong name is reported at its closing quote: `"total"` has seven characters, hence column 7.
  // The long name is cut to 120 letters in the message, but the column counts all 1048576 and both
  // quotes. In the object form the key is judged before its value, so `bins` also fails at column
  // 7, while a second key is reported at the closing brace.
  const Row rows[] = {
      {R"("total")", "unknown variant `total`, expected `bin` or `order_total` at line 1 column 7"},
      {R"("Bin")", "unknown variant `Bin`, expected `bin` or `order_total` at line 1 column 5"},
      {"\"" + std::string(1 << 20, 'b') + "\"",
       "unknown variant `" + std::string(120, 'b') + "…`, expected `bin` or `order_total` at "
       "line 1 column " + std::to_string((1 << 20) + 2)},
      {"5", "invalid type: integer `5`, expected variant identifier at line 1 column 1"},
      {R"({"bin":5})", "invalid type: integer `5`, expected unit at line 1 column 8"},
      {R"({"bins":null})",
       "unknown variant `bins`, expected `bin` or `order_total` at line 1 column 7"},
      {"{}", "invalid value: map, expected map with a single key at line 1 column 2"},
      {R"({"bin":null,"x":null})",
       "invalid value: map, expected map with a single key at line 1 column 21"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(read_failure<TestScope>(row.text), row.message) << row.text;
  }
}

TEST(AdjacentlyTaggedTest, WritesKindThenAmountAndNoAmountWithoutData) {
  EXPECT_EQ(to_json_compact(TestStatus{Active{}}), R"({"kind":"active"})");
  EXPECT_EQ(to_json_compact(TestStatus{Other{"x"}}),
            R"({"kind":"other","amount":{"value":"x"}})");
  EXPECT_EQ(write_compact_sorted(to_value(TestStatus{Other{"x"}})),
            R"({"amount":{"value":"x"},"kind":"other"})");
}

TEST(AdjacentlyTaggedTest, AcceptedForms) {
  struct Row {
    std::string text;
    TestStatus expected;
  };
  // A unit variant takes a missing or null `amount` in the object form, while the array form needs
  // both elements. Unknown keys are passed over, even one spelled like the variant `other`, and
  // `amount` may precede the `kind` that decides how it is read.
  const Row rows[] = {
      {R"({"kind":"active"})", Active{}},
      {R"({"kind":"active","amount":null})", Active{}},
      {R"(["active",null])", Active{}},
      {R"({"kind":{"sold":null}})", Sold{}},
      {R"({"note":1,"kind":"sold","other":[1]})", Sold{}},
      {R"({"kind":"other","amount":{"value":""}})", Other{""}},
      {R"({"amount":{"value":"x"},"kind":"other"})", Other{"x"}},
      {R"(["other",{"value":"x"}])", Other{"x"}},
  };
  for (const Row& row : rows) {
    const auto status = from_json<TestStatus>(row.text);
    // The streamed message is evaluated only when the assertion fails, so error() is not called on
    // a result that holds a value.
    ASSERT_TRUE(status.has_value()) << row.text << ": " << status.error().message();
    EXPECT_EQ(*status, row.expected) << row.text;
  }
}

TEST(AdjacentlyTaggedTest, Failures) {
  struct Row {
    std::string text;
    std::string message;
  };
  // Columns show when a fault is found. With `kind` first, `amount` is read as its variant at
  // once, and an empty object fails at its own brace, column 27. With `amount` first its content
  // waits for the name, and the same fault is placed at the outer brace, column 28. A repeated key
  // is refused at its closing quote. The earliest fault wins: `bogus` is reported although a
  // second `kind` follows.
  const Row rows[] = {
      {R"("active")",
       "invalid type: string \"active\", expected adjacently tagged enum TestStatus "
       "at line 1 column 8"},
      {"null", "invalid type: null, expected adjacently tagged enum TestStatus at line 1 column 4"},
      {"[]", "invalid length 0, expected adjacently tagged enum TestStatus at line 1 column 2"},
      {R"(["active"])",
       "invalid length 1, expected adjacently tagged enum TestStatus at line 1 column 10"},
      {"{}", "missing field `kind` at line 1 column 2"},
      {R"({"amount":null})", "missing field `kind` at line 1 column 15"},
      {R"({"kind":"other"})", "missing field `amount` at line 1 column 16"},
      {R"({"kind":"other","amount":{}})", "missing field `value` at line 1 column 27"},
      {R"({"amount":{},"kind":"other"})", "missing field `value` at line 1 column 28"},
      {R"({"kind":"other","amount":[]})",
       "invalid length 0, expected struct variant TestStatus::Other with 1 element "
       "at line 1 column 27"},
      {R"({"kind":"other","amount":"x"})",
       "invalid type: string \"x\", expected struct variant TestStatus::Other at line 1 column 28"},
      {R"({"kind":"Active"})",
       "unknown variant `Active`, expected one of `active`, `sold`, `other` at line 1 column 16"},
      {R"({"kind":"bogus","kind":"active"})",
       "unknown variant `bogus`, expected one of `active`, `sold`, `other` at line 1 column 15"},
      {R"({"kind":"active","amount":5})",
       "invalid type: integer `5`, expected unit variant TestStatus::Active at line 1 column 27"},
      {R"({"amount":5,"kind":"active"})",
       "invalid type: integer `5`, expected unit variant TestStatus::Active at line 1 column 28"},
      {R"({"kind":"active","kind":"sold"})", "duplicate field `kind` at line 1 column 23"},
      {R"({"amount":1,"amount":2})", "duplicate field `amount` at line 1 column 20"},
      {R"({"kind":"active","amount":null,"kind":"sold"})",
       "duplicate field `kind` at line 1 column 37"},
      {R"({"amount":null,"kind":"active","amount":null})",
       "duplicate field `amount` at line 1 column 39"},
      {R"({"kind":5})",
       "invalid type: integer `5`, expected variant identifier at line 1 column 9"},
      {R"([1,null])", "invalid type: integer `1`, expected variant identifier at line 1 column 2"},
      {R"(["active",null,1])", "trailing characters at line 1 column 16"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(read_failure<TestStatus>(row.text), row.message) << row.text;
  }
}

// Read from the tokens inside a list, every form gives what a tree of the
// same text decodes to, value or failure alike.
TEST(AdjacentlyTaggedTest, TokenReadingAgreesWithTheTree) {
  const std::string texts[] = {
      R"([{"kind":"active"},{"kind":"other","amount":{"value":"x"}}])",
      R"([{"kind":"sold","amount":null,"note":{"a":[1]}}])",
      R"([{"k\u0069nd":"oth\u0065r","amount":{"value":"\n"}}])",
      R"([{"amount":{"value":"x"},"kind":"other"},["active",null]])",
      R"([{"kind":{"sold":null}}])",
      R"([{"kind":"other"}])",
      R"([{"kind":"other","amount":{"value":"x"},"amount":null}])",
      R"([{"kind":"active","kind":"active"}])",
      R"([{"kind":"active","amount":false}])",
      R"([{"kind":"other","amount":{"value":5}}])",
      R"([{"kind":"unknown"}])",
      R"([{"kind":"active",}])",
      R"([{"kind":"active"}{"kind":"sold"}])",
      R"([{"kind":"active","amount":[[[[[[[[[[]]]]]]]]]]}])",
  };
  for (const std::string& text : texts) {
    expect_as_tree<std::vector<TestStatus>>(text);
  }
  // Two readers can also agree by failing alike, so one nested value is checked outright, down to
  // the index that tells MissingTag from InvalidTag.
  const auto validation =
      from_json<TestValidation>(R"({"kind":"parse_error","amount":{"error":{"MissingTag":"d"}}})");
  ASSERT_TRUE(validation.has_value());
  EXPECT_EQ(std::get<Problem>(*validation).error, TestParseError(std::in_place_index<1>, "d"));
}

TEST(AdjacentlyTaggedTest, BufferedPathTakesVariantIndexInTheArrayForm) {
  // In a tree the first array element may be the variant's index, and 1 is `sold`. From text the
  // same array is refused, as Failures shows.
  const auto sold = decode<TestStatus>(*parse("[1,null]"));
  ASSERT_TRUE(sold.has_value());
  EXPECT_EQ(*sold, TestStatus{Sold{}});
  // Three alternatives give indexes 0 to 2, so 3 is a wrong value, while -1 cannot be an index and
  // counts as a wrong type.
  EXPECT_EQ(buffered_failure<TestStatus>("[3,null]"),
            "invalid value: integer `3`, expected variant index 0 <= i < 3");
  EXPECT_EQ(buffered_failure<TestStatus>("[-1,null]"),
            "invalid type: integer `-1`, expected variant identifier");
  EXPECT_EQ(buffered_failure<TestStatus>(R"({"kind":1})"),
            "invalid type: integer `1`, expected variant identifier");
  // The tree's array has a known length, 3, to report; reading from text stops at the third
  // element with `trailing characters`.
  EXPECT_EQ(buffered_failure<TestStatus>(R"(["active",null,1])"),
            "invalid length 3, expected 2 elements in sequence");
}

TEST(AdjacentlyTaggedTest, EnumWithoutDataIsAnObjectWithKindAlone) {
  EXPECT_EQ(to_json_compact(TestDelivery::delivered), R"({"kind":"delivered"})");
  // The enumerators all act as unit variants: a null `amount` passes in either key order, and
  // other data is refused as for TestStatus.
  for (std::string_view text :
       {R"({"kind":"delivered"})", R"({"amount":null,"kind":"delivered"})",
        R"(["delivered",null])"}) {
    const auto delivery = from_json<TestDelivery>(text);
    ASSERT_TRUE(delivery.has_value()) << text;
    EXPECT_EQ(*delivery, TestDelivery::delivered);
  }
  EXPECT_EQ(
      read_failure<TestDelivery>(R"({"kind":"shipped","amount":1})"),
      "invalid type: integer `1`, expected unit variant TestDelivery::Shipped at line 1 column 28");
  EXPECT_EQ(read_failure<TestDelivery>(R"("shipped")"),
            "invalid type: string \"shipped\", expected adjacently tagged enum TestDelivery "
            "at line 1 column 9");
}

TEST(ExternallyTaggedTest, WritesNameAloneOrSingleKeyObject) {
  EXPECT_EQ(to_json_compact(TestParseError{std::in_place_index<0>, 1u}),
            R"({"InvalidKind":1})");
  EXPECT_EQ(to_json_compact(TestParseError{std::in_place_index<2>, "d"}),
            R"({"InvalidTag":"d"})");
  EXPECT_EQ(to_json_compact(TestParseError{Unit{}}), R"("InvalidUnit")");
}

TEST(ExternallyTaggedTest, ReadsEachAlternativeByItsName) {
  struct Row {
    std::string text;
    TestParseError expected;
  };
  // 4294967295 is the largest 32-bit unsigned value; Failures holds the next one up. The last two
  // rows carry the same string and differ only by index.
  const Row rows[] = {
      {R"("InvalidUnit")", TestParseError{Unit{}}},
      {R"({"InvalidUnit":null})", TestParseError{Unit{}}},
      {R"({"InvalidKind":4294967295})", TestParseError{std::in_place_index<0>, 4294967295u}},
      {R"({"MissingTag":"d"})", TestParseError{std::in_place_index<1>, "d"}},
      {R"({"InvalidTag":"d"})", TestParseError{std::in_place_index<2>, "d"}},
  };
  for (const Row& row : rows) {
    const auto error = from_json<TestParseError>(row.text);
    ASSERT_TRUE(error.has_value()) << row.text << ": " << error.error().message();
    EXPECT_EQ(*error, row.expected) << row.text;
  }
}

TEST(ExternallyTaggedTest, Failures) {
  struct Row {
    std::string text;
    std::string message;
  };
  // `MissingTag` needs data, so the bare name fails at its closing quote, column 12. Two keys are
  // refused even though both are known names, at the closing brace, column 35. A number that does
  // not fit is reported at its last character, as 4294967296 at column 25.
  const Row rows[] = {
      {R"("MissingTag")",
       "invalid type: unit variant, expected newtype variant at line 1 column 12"},
      {R"("Bogus")",
       "unknown variant `Bogus`, expected one of `InvalidKind`, `MissingTag`, `InvalidTag`, "
       "`InvalidUnit` at line 1 column 7"},
      {R"({"MissingTag":"d","InvalidTag":"e"})",
       "invalid value: map, expected map with a single key at line 1 column 35"},
      {R"({"InvalidKind":4294967296})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 25"},
      {R"({"InvalidKind":1.5})",
       "invalid type: floating point `1.5`, expected u32 at line 1 column 18"},
      {R"({"InvalidUnit":1})", "invalid type: integer `1`, expected unit at line 1 column 16"},
      {"5", "invalid type: integer `5`, expected variant identifier at line 1 column 1"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(read_failure<TestParseError>(row.text), row.message) << row.text;
  }
}

TEST(NestedEnumTest, ContentHeldBeforeItsKindIsNamedAtTheEnclosingObjectsEnd) {
  const auto read = from_json<TestValidation>(
      R"({"amount":{"error":{"MissingTag":"d"}},"kind":"parse_error"})");
  ASSERT_TRUE(read.has_value());
  const auto* problem = std::get_if<Problem>(&*read);
  ASSERT_NE(problem, nullptr);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(problem->error, (TestParseError{std::in_place_index<1>, "d"}));
  // With `kind` first the fault sits at the closing quote of the inner "MissingTag", column 52.
  // The next check swaps the members, and the same fault moves to the outer closing brace, column
  // 54.
  EXPECT_EQ(read_failure<TestValidation>(
                R"({"kind":"parse_error","amount":{"error":"MissingTag"}})"),
            "invalid type: unit variant, expected newtype variant at line 1 column 52");
  EXPECT_EQ(read_failure<TestValidation>(
                R"({"amount":{"error":"MissingTag"},"kind":"parse_error"})"),
            "invalid type: unit variant, expected newtype variant at line 1 column 54");
  EXPECT_EQ(to_json_compact(TestValidation{Problem{TestParseError{Unit{}}}}),
            R"({"kind":"parse_error","amount":{"error":"InvalidUnit"}})");
}

}  // namespace
}  // namespace fenwold::platform::json
