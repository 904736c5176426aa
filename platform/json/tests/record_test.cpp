/*
 * Exercises records: structs whose RecordSchema specialisation lists the JSON keys, the members
 * they fill and the rules for missing, empty or unknown ones. The structs come first in an unnamed
 * namespace, which closes before the specialisations because those must stand in a namespace
 * enclosing the primary template. The tests follow, reading through from_json or, from a finished
 * tree, through decode, and writing through to_json_compact and its siblings. Many expected
 * messages depend on the order of the field list and on the schema's name.
 */
#include "fenwold/platform/json/record.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fenwold/platform/json/json.hpp"
#include "printers.hpp"

namespace fenwold::platform::json {
namespace {

// The tests build this by position in braces, so the members have to keep their order; the
// defaulted comparison covers every member.
struct TestMoney {
  std::string amount;
  std::string currency;
  friend bool operator==(const TestMoney&, const TestMoney&) = default;
};

struct TestPercent {
  std::string value;
  friend bool operator==(const TestPercent&, const TestPercent&) = default;
};

struct TestQuantity {
  std::string amount;
  std::string unit;
  std::optional<std::string> label;
  friend bool operator==(const TestQuantity&, const TestQuantity&) = default;
};

struct TestPrice {
  TestMoney amount;
  TestQuantity quantity;
  friend bool operator==(const TestPrice&, const TestPrice&) = default;
};

struct TestRef {
  std::string pubkey;
  std::string d_tag;
  friend bool operator==(const TestRef&, const TestRef&) = default;
};

// Mixes four kinds of field: required text, a nested record with a default, an optional written
// even when absent, and a list.
struct TestListing {
  std::string d_tag;
  TestRef farm;
  std::optional<std::string> note;
  std::vector<std::uint32_t> sizes;
  friend bool operator==(const TestListing&, const TestListing&) = default;
};

struct TestSection {
  std::uint32_t version = 0;
  std::optional<std::string> note;
};

struct TestReasons {
  std::string state;
  std::vector<std::string> reasons;
  friend bool operator==(const TestReasons&, const TestReasons&) = default;
};

struct TestVariantData {
  std::string bin_id;
};

// Writes a text upper-cased and reads it back lower-cased, to show that a
// field's own codec is used in both directions.
struct ShoutingCodec {
  static Value write(const std::string& text) {
    std::string loud = text;
    for (char& c : loud) {
      // toupper is undefined for negative values other than EOF, which a plain char may hold for
      // bytes above 0x7f, hence the cast to unsigned char first.
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return Value(loud);
  }
  static std::expected<std::string, DecodeError> read(const Value& value) {
    // Leaves the type check to the ordinary string codec, so a value that is not a string fails
    // with that codec's error, which is passed on unchanged.
    auto text = decode<std::string>(value);
    if (text) {
      for (char& c : *text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
    }
    return text;
  }
};

struct TestShout {
  std::string word;
};

}  // namespace

// The name appears in messages as `expected struct TestMoney`. The order of the list fixes the
// order of written keys and the meaning of each place in the array form.
template <>
struct RecordSchema<TestMoney> {
  static constexpr std::string_view name = "TestMoney";
  static constexpr FieldList fields{field("amount", &TestMoney::amount),
                                    field("currency", &TestMoney::currency)};
};

template <>
struct RecordSchema<TestPercent> {
  static constexpr std::string_view name = "TestPercent";
  static constexpr FieldList fields{field("value", &TestPercent::value)};
};

template <>
struct RecordSchema<TestQuantity> {
  static constexpr std::string_view name = "TestQuantity";
  // An absent label is left out of written objects, but it still holds the third place in the
  // array form, where it must be given as null.
  static constexpr FieldList fields{
      field("amount", &TestQuantity::amount), field("unit", &TestQuantity::unit),
      field("label", &TestQuantity::label).omit_if_absent()};
};

template <>
struct RecordSchema<TestPrice> {
  static constexpr std::string_view name = "TestPrice";
  // The names in also() are extra keys for reading only. Writing and error messages use the first
  // name, so `money` given after `amount` is a duplicate of `amount`.
  static constexpr FieldList fields{
      field("amount", &TestPrice::amount).also("money", "price"),
      field("quantity", &TestPrice::quantity).also("per")};
};

template <>
struct RecordSchema<TestRef> {
  static constexpr std::string_view name = "TestRef";
  static constexpr FieldList fields{field("pubkey", &TestRef::pubkey),
                                    field("d_tag", &TestRef::d_tag)};
};

template <>
struct RecordSchema<TestListing> {
  static constexpr std::string_view name = "TestListing";
  // Only farm has an explicit default, used when its key is missing. An optional such as note
  // needs none in the object form, and without omit_if_absent it is written as null.
  static constexpr FieldList fields{
      field("d_tag", &TestListing::d_tag),
      field("farm", &TestListing::farm).or_default(),
      field("note", &TestListing::note), field("sizes", &TestListing::sizes)};
};

template <>
struct RecordSchema<TestSection> {
  static constexpr std::string_view name = "TestSection";
  // Makes an unknown key an error that lists the accepted names; the other records here leave this
  // out, and TestMoney skips such keys.
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("version", &TestSection::version),
                                    field("note", &TestSection::note)};
};

template <>
struct RecordSchema<TestReasons> {
  static constexpr std::string_view name = "TestReasons";
  // The two rules belong together: the writer drops the key of an empty list, and the reader must
  // then take the missing key as an empty list.
  static constexpr FieldList fields{
      field("state", &TestReasons::state),
      field("reasons", &TestReasons::reasons).omit_if_empty().or_default()};
};

template <>
struct RecordSchema<TestVariantData> {
  static constexpr std::string_view name = "TestVariantData";
  // Stands in messages in place of the usual `struct` and name.
  static constexpr std::string_view expecting = "struct variant TestThreshold::BinCount";
  // Refuses the array form, which the other records would read by position.
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("bin_id", &TestVariantData::bin_id)};
};

template <>
struct RecordSchema<TestShout> {
  static constexpr std::string_view name = "TestShout";
  // Replaces the string codec for this field alone, in both directions.
  static constexpr FieldList fields{
      field("word", &TestShout::word).with<ShoutingCodec>()};
};

namespace {

// Stands in an unnamed namespace, so the template of the same name in the codec tests does not
// clash with it at link time.
template <class T>
std::string read_failure(std::string_view text) {
  const auto result = from_json<T>(text);
  if (result) {
    return "read without error";
  }
  return result.error().message();
}

TEST(RecordReadTest, KeysInAnyOrderAndUnknownKeysSkipped) {
  // The unknown key holds a nested array and object, which must be skipped as a whole for the
  // reader to find `amount` after it.
  const auto money =
      from_json<TestMoney>(R"({"currency":"EUR","note":[1,{"x":null}],"amount":"2.5"})");
  ASSERT_TRUE(money.has_value()) << money.error().message();
  EXPECT_EQ(*money, (TestMoney{"2.5", "EUR"}));
}

TEST(RecordReadTest, FailuresOfTheObjectForm) {
  struct Row {
    std::string text;
    std::string message;
  };
  // A missing field is known only at the closing brace, so `{"amount":"1"}` fails at column 14,
  // and the first missing field in the list is the one named. A duplicate is refused as soon as
  // its key ends, at column 22, before its value is read. Keys are case-sensitive: `Amount` is
  // skipped as unknown, which leaves `amount` missing.
  const Row rows[] = {
      {"{}", "missing field `amount` at line 1 column 2"},
      {R"({"amount":"1"})", "missing field `currency` at line 1 column 14"},
      {R"({"amount":"1","amount":"2"})", "duplicate field `amount` at line 1 column 22"},
      {R"({"Amount":"1","currency":"EUR"})", "missing field `amount` at line 1 column 31"},
      {R"({"amount":5,"currency":"EUR"})",
       "invalid type: integer `5`, expected a string at line 1 column 11"},
      {"5", "invalid type: integer `5`, expected struct TestMoney at line 1 column 1"},
      {"null", "invalid type: null, expected struct TestMoney at line 1 column 4"},
      {R"("2.5 EUR")",
       "invalid type: string \"2.5 EUR\", expected struct TestMoney at line 1 column 9"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(read_failure<TestMoney>(row.text), row.message) << row.text;
  }
}

TEST(RecordReadTest, ArrayFormInDeclarationOrder) {
  const auto money = from_json<TestMoney>(R"(["2.50","EUR"])");
  ASSERT_TRUE(money.has_value());
  EXPECT_EQ(*money, (TestMoney{"2.50", "EUR"}));
  EXPECT_EQ(read_failure<TestMoney>(R"(["2.50"])"),
            "invalid length 1, expected struct TestMoney with 2 elements at line 1 column 8");
  EXPECT_EQ(read_failure<TestPercent>("[]"),
            "invalid length 0, expected struct TestPercent with 1 element at line 1 column 2");
  // An optional may be missing from an object but not from an array, where two values for three
  // places are too few.
  EXPECT_EQ(read_failure<TestQuantity>(R"(["1","kg"])"),
            "invalid length 2, expected struct TestQuantity with 3 elements at line 1 column 10");
}

TEST(RecordReadTest, ArrayWithMoreValuesThanFieldsDependsOnThePath) {
  // Reading straight from the text stops at the first surplus value, which ends at column 14.
  // Decoding a finished tree knows the full count, so it names length 3 and the position of the
  // whole array, column 15.
  EXPECT_EQ(read_failure<TestMoney>(R"(["1","EUR","x"])"),
            "trailing characters at line 1 column 14");
  const auto value = parse(R"(["1","EUR","x"])");
  ASSERT_TRUE(value.has_value());
  const auto buffered = decode<TestMoney>(*value);
  ASSERT_FALSE(buffered.has_value());
  // A DecodeError keeps its position apart from its message, unlike the errors of from_json, whose
  // text ends with it.
  EXPECT_EQ(buffered.error().message(),
            "invalid length 3, expected 2 elements in sequence");
  EXPECT_EQ(buffered.error().position(), (Position{1, 15}));
  const auto one_field = decode<TestPercent>(*parse(R"(["1","2"])"));
  ASSERT_FALSE(one_field.has_value());
  EXPECT_EQ(one_field.error().message(),
            "invalid length 2, expected 1 element in sequence");
}

TEST(RecordReadTest, OptionalMissingOrNullIsAbsent) {
  // A missing key, an explicit null and a null in the array form all have to give the same absent
  // label.
  for (std::string_view text :
       {R"({"amount":"1","unit":"kg"})", R"({"amount":"1","unit":"kg","label":null})",
        R"(["1","kg",null])"}) {
    const auto quantity = from_json<TestQuantity>(text);
    ASSERT_TRUE(quantity.has_value()) << text;
    EXPECT_EQ(quantity->label, std::nullopt) << text;
  }
  const auto labelled = from_json<TestQuantity>(R"({"label":"box","amount":"1","unit":"kg"})");
  ASSERT_TRUE(labelled.has_value());
  EXPECT_EQ(labelled->label, "box");
}

TEST(RecordReadTest, AliasesReadAsTheFieldAndCountAsIt) {
  const std::string money = R"({"amount":"10","currency":"USD"})";
  const std::string quantity = R"({"amount":"2","unit":"kg"})";
  const auto by_keys =
      from_json<TestPrice>(R"({"amount":)" + money + R"(,"quantity":)" + quantity + "}");
  const auto by_aliases =
      from_json<TestPrice>(R"({"per":)" + quantity + R"(,"price":)" + money + "}");
  ASSERT_TRUE(by_keys.has_value());
  ASSERT_TRUE(by_aliases.has_value());
  EXPECT_EQ(*by_keys, *by_aliases);
  // The opening and first key take 10 characters, the money object 32 and the comma one, so the
  // key `money` ends at column 50, where the repeat is noticed.
  EXPECT_EQ(read_failure<TestPrice>(R"({"amount":)" + money + R"(,"money":)" + money + "}"),
            "duplicate field `amount` at line 1 column 50");
  EXPECT_EQ(read_failure<TestPrice>(R"({"per":)" + quantity + "}"),
            "missing field `amount` at line 1 column 34");
}

TEST(RecordReadTest, DefaultedFieldWhenMissingButNullIsAWrongType) {
  const auto listing = from_json<TestListing>(R"({"d_tag":"d","sizes":[1]})");
  ASSERT_TRUE(listing.has_value());
  EXPECT_EQ(*listing, (TestListing{"d", TestRef{}, std::nullopt, {1}}));
  // The default covers a missing key only; a null that is present goes to the record's own reader
  // and is refused.
  EXPECT_EQ(read_failure<TestListing>(R"({"d_tag":"d","farm":null,"sizes":[]})"),
            "invalid type: null, expected struct TestRef at line 1 column 24");
  // The length named is the place of the first field that cannot be filled, not the number of
  // values given. After "d", farm at index 1 takes its default, and note at index 2 has none,
  // hence 2.
  EXPECT_EQ(read_failure<TestListing>(R"(["d"])"),
            "invalid length 2, expected struct TestListing with 4 elements at line 1 column 5");
  EXPECT_EQ(read_failure<TestListing>(R"({"sizes":null,"d_tag":"d"})"),
            "invalid type: null, expected a sequence at line 1 column 13");
}

TEST(RecordReadTest, ErrorsInsideNestedValuesNameTheirOwnPosition) {
  const std::string text =
      "{\n"
      "  \"amount\": {\"amount\": \"1\", \"currency\": \"EUR\"},\n"
      "  \"quantity\": {\n"
      "    \"unit\": \"kg\"\n"
      "  }\n"
      "}";
  EXPECT_EQ(read_failure<TestPrice>(text), "missing field `amount` at line 5 column 3");
  EXPECT_EQ(read_failure<TestListing>("{\"d_tag\": \"d\",\n \"sizes\": [1, 2, -3]}"),
            "invalid value: integer `-3`, expected u32 at line 2 column 19");
}

TEST(RecordReadTest, ClosedTableRefusesUnknownKeys) {
  EXPECT_EQ(read_failure<TestSection>(R"({"version":1,"extra":2})"),
            "unknown field `extra`, expected `version` or `note` at line 1 column 20");
  const std::string long_key(1 << 20, 'k');
  // The message shows 120 characters of the key, but the column counts it in full: 13 characters
  // before its opening quote, then the key and two quotes, which makes its size plus 15.
  EXPECT_EQ(read_failure<TestSection>(R"({"version":1,")" + long_key + R"(":2})"),
            "unknown field `" + std::string(120, 'k') + "…`, expected `version` or `note` at "
            "line 1 column " + std::to_string(long_key.size() + 15));
  EXPECT_TRUE(from_json<TestSection>(R"({"version":1,"note":null})").has_value());
}

TEST(RecordReadTest, ObjectOnlyTableRefusesTheArrayForm) {
  // Nine characters are read before the refusal, so the position is the array's end.
  EXPECT_EQ(read_failure<TestVariantData>(R"(["bin-1"])"),
            "invalid type: sequence, expected struct variant TestThreshold::BinCount at line 1 "
            "column 9");
  EXPECT_TRUE(from_json<TestVariantData>(R"({"bin_id":"bin-1"})").has_value());
}

TEST(RecordWriteTest, AnEmptyListLeftOutReadsBackEmpty) {
  EXPECT_EQ(to_json_compact(TestReasons{"ready", {}}), R"({"state":"ready"})");
  EXPECT_EQ(to_json_compact(TestReasons{"unavailable", {"no signer"}}),
            R"({"state":"unavailable","reasons":["no signer"]})");
  // Reads back the very text written above for the empty list.
  const auto read = from_json<TestReasons>(R"({"state":"ready"})");
  ASSERT_TRUE(read.has_value()) << read.error().message();
  EXPECT_EQ(*read, (TestReasons{"ready", {}}));
}

TEST(RecordWriteTest, FieldsInDeclarationOrder) {
  // Aliases are not used in writing, and the absent label leaves no key behind.
  EXPECT_EQ(to_json_compact(TestPrice{{"10", "USD"}, {"2", "kg", std::nullopt}}),
            R"({"amount":{"amount":"10","currency":"USD"},"quantity":{"amount":"2","unit":"kg"}})");
  EXPECT_EQ(to_json_compact(TestQuantity{"2", "kg", "box"}),
            R"({"amount":"2","unit":"kg","label":"box"})");
  // A default affects reading only: the empty farm is still written in full, and note appears as
  // null.
  EXPECT_EQ(to_json_compact(TestListing{"d", {}, std::nullopt, {}}),
            R"({"d_tag":"d","farm":{"pubkey":"","d_tag":""},"note":null,"sizes":[]})");
  EXPECT_EQ(to_json_pretty(TestMoney{"1", "EUR"}),
            "{\n  \"amount\": \"1\",\n  \"currency\": \"EUR\"\n}");
  // Sorting reaches nested objects too: farm was declared with pubkey first but comes out with
  // d_tag first.
  EXPECT_EQ(write_compact_sorted(to_value(TestListing{"d", {"p", "f"}, "n", {3}})),
            R"({"d_tag":"d","farm":{"d_tag":"f","pubkey":"p"},"note":"n","sizes":[3]})");
}

TEST(RecordWriteTest, WrittenRecordsReadBackEqual) {
  // The sizes hold the smallest and the largest u32, so the round trip also covers both ends of
  // the range.
  const TestListing listing{"d", {"p", "f"}, "note", {0, 4294967295u}};
  const auto compact = from_json<TestListing>(to_json_compact(listing));
  const auto pretty = from_json<TestListing>(to_json_pretty(listing));
  ASSERT_TRUE(compact.has_value());
  ASSERT_TRUE(pretty.has_value());
  EXPECT_EQ(*compact, listing);
  EXPECT_EQ(*pretty, listing);
}

TEST(RecordCodecTest, FieldCodecReadsAndWritesThatField) {
  // Upper case on writing and lower case on reading show that each direction went through the
  // field's codec; the plain string codec would change neither word.
  EXPECT_EQ(to_json_compact(TestShout{"hello"}), R"({"word":"HELLO"})");
  const auto shout = from_json<TestShout>(R"({"word":"LOUD"})");
  ASSERT_TRUE(shout.has_value());
  EXPECT_EQ(shout->word, "loud");
}

}  // namespace
}  // namespace fenwold::platform::json
