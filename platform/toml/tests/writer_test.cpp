/*
 * Pins the exact text the TOML writer produces and the errors it returns, mostly by building a
 * JSON value, writing it and comparing the whole string. The generic tests go through `from_json`
 * and `written`; the record tests give local structs a `RecordSchema` and go through `to_toml` and
 * `from_toml`. Several tests also parse the written text again, since text can look right and
 * still not read back as the same value. The schemas cannot be specialised from inside the toml
 * namespace, so it is closed and reopened around them.
 */
#include "fenwold/platform/toml/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/toml/toml.hpp"

namespace fenwold::platform::toml {
namespace {

// A parse failure is recorded but does not stop the test: the caller goes on with a default
// `json::Value`, so a later mismatch in the same test may only be a result of it.
json::Value from_json(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? *value : json::Value();
}

std::string written(const json::Value& value) {
  auto text = write_document(value);
  // The streamed message is evaluated only when the expectation fails, so `error()` is not reached
  // on success.
  EXPECT_TRUE(text.has_value()) << text.error().message();
  return text ? *text : std::string();
}

TEST(TomlWriterTest, PlainValuesComeBeforeSectionsInMemberOrder) {
  // `location` stands before `count`, yet `count` must be written first: in TOML a key below a
  // `[header]` belongs to that table, so a late `count` would become `location.count`. The same
  // holds one level down for `city` and `[location.gcs]`.
  const json::Value document = from_json(R"({
    "name": "farm",
    "location": {"primary": "x", "gcs": {"lat": 1.5}, "city": "y"},
    "count": 3,
    "bins": [{"id": "a", "size": {"w": 1}}, {"id": "b"}],
    "empty": {},
    "tags": ["a", "b"],
    "missing": null,
    "points": [],
    "last": false
  })");
  // `missing` leaves no line, as TOML has no null. The empty list stays a plain `points = []`,
  // since it has no element to write a `[[points]]` header for, while the empty table keeps its
  // header so that the key survives. `[bins.size]` belongs to the latest `[[bins]]` element and so
  // must come before the second one.
  EXPECT_EQ(written(document),
            "name = \"farm\"\n"
            "count = 3\n"
            "tags = [\"a\", \"b\"]\n"
            "points = []\n"
            "last = false\n"
            "\n"
            "[location]\n"
            "primary = \"x\"\n"
            "city = \"y\"\n"
            "\n"
            "[location.gcs]\n"
            "lat = 1.5\n"
            "\n"
            "[[bins]]\n"
            "id = \"a\"\n"
            "\n"
            "[bins.size]\n"
            "w = 1\n"
            "\n"
            "[[bins]]\n"
            "id = \"b\"\n"
            "\n"
            "[empty]\n");
}

TEST(TomlWriterTest, DocumentOfOnlySectionsStartsWithItsHeader) {
  // The blank line goes between sections, not ahead of the first.
  EXPECT_EQ(written(from_json(R"({"t": {"a": 1}})")), "[t]\na = 1\n");
  // With nothing to write the text is empty, without a lone newline; a document holding only nulls
  // ends up the same way.
  EXPECT_EQ(written(from_json("{}")), "");
  EXPECT_EQ(written(from_json(R"({"a": null})")), "");
}

TEST(TomlWriterTest, ValuesInsideArraysAreWrittenInline) {
  // `mixed` holds a number next to its tables and `nested` holds lists, so neither can become
  // `[[...]]` sections. The null `b` is dropped from the inline table just as it would be from a
  // section.
  EXPECT_EQ(written(from_json(R"({"mixed": [1, {"a": 1, "b": null, "c": [true]}, {}],
                                  "nested": [[1, 2], [{"x": "y"}]]})")),
            "mixed = [1, { a = 1, c = [true] }, {}]\n"
            "nested = [[1, 2], [{ x = \"y\" }]]\n");
}

TEST(TomlWriterTest, KeysAreBareOnlyWhenTomlAllowsIt) {
  // A bare key may hold only ASCII letters, digits, `_` and `-`. The dot needs quotes because bare
  // `a.b` means key `b` in table `a`, and an empty key can only be written quoted.
  const std::pair<std::string, std::string> rows[] = {
      {"plain_key-1", "plain_key-1"},
      {"a b", "\"a b\""},
      {"a.b", "\"a.b\""},
      {"", "\"\""},
      {"é", "\"é\""},
      {"q\"uote", "\"q\\\"uote\""},
  };
  for (const auto& [key, text] : rows) {
    EXPECT_EQ(written(json::Value(json::Object{json::Member{key, json::Value(1)}})),
              text + " = 1\n")
        << key;
    // The key must be quoted the same way in a header, where a bare dot would name two nested
    // tables.
    EXPECT_EQ(written(json::Value(json::Object{json::Member{
                  key, json::Value(json::Object{json::Member{"k", json::Value(1)}})}})),
              "[" + text + "]\nk = 1\n")
        << key;
  }
}

TEST(TomlWriterTest, StringsAreBasicStringsWithEscapes) {
  // Control characters with a short escape use it; the others, DEL included, take four upper-case
  // hex digits. The strings with control bytes are built with a length, which the zero byte needs:
  // a plain literal would end there. Non-ASCII text and single quotes pass through unchanged.
  const std::pair<std::string, std::string> rows[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001F\\u007F\""},
      {std::string(1, '\0'), "\"\\u0000\""},
      {"ünïcode ✓ 'single'", "\"ünïcode ✓ 'single'\""},
      {"", "\"\""},
  };
  for (const auto& [text, literal] : rows) {
    EXPECT_EQ(written(json::Value(json::Object{json::Member{"s", json::Value(text)}})),
              "s = " + literal + "\n")
        << text;
  }
}

TEST(TomlWriterTest, NumbersReadBackAsTheSameKind) {
  // TOML tells floats from integers by spelling, so 1.0 must keep its `.0` while the integer 0 is
  // written bare. An exponent also marks a float, so `1e300` needs no point. Comparing text also
  // makes the NaN row possible, as NaN does not equal itself.
  const std::pair<json::Value, std::string> rows[] = {
      {json::Value(1.0), "1.0"},
      {json::Value(-0.0), "-0.0"},
      {json::Value(0.1), "0.1"},
      {json::Value(1e300), "1e300"},
      {json::Value(2.5e-8), "2.5e-8"},
      {json::Value(std::numeric_limits<double>::infinity()), "inf"},
      {json::Value(-std::numeric_limits<double>::infinity()), "-inf"},
      {json::Value(std::nan("")), "nan"},
      {json::Value(0), "0"},
      {json::Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {json::Value(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
  };
  for (const auto& [number, text] : rows) {
    EXPECT_EQ(written(json::Value(json::Object{json::Member{"n", number}})), "n = " + text + "\n")
        << text;
  }
}

TEST(TomlWriterTest, WhatTomlCannotHoldFails) {
  struct Row {
    json::Value document;
    std::string message;
  };
  // A null can be left out of a table but not out of an array, where later elements would move up.
  // The path in the message names keys without array positions, so a null at `list[0].a[0]` is
  // reported as `list.a`. The cut-off byte 0xC3 in a key is shown as U+FFFD (EF BF BD), which
  // keeps the message itself valid UTF-8.
  const Row rows[] = {
      {json::Value(json::Array{}), "a TOML document must be a table"},
      {json::Value("text"), "a TOML document must be a table"},
      {from_json(R"({"t": {"list": [1, null]}})"), "cannot write a null inside `t.list`"},
      {from_json(R"({"list": [{"a": [null]}]})"), "cannot write a null inside `list.a`"},
      {json::Value(json::Object{json::Member{"s", json::Value(std::string("\xff"))}}),
       "cannot write `s`: text is not valid UTF-8"},
      {json::Value(json::Object{json::Member{
           "t", json::Value(json::Object{json::Member{std::string("k\xc3"), json::Value(1)}})}}),
       "cannot write `t.k\xef\xbf\xbd`: text is not valid UTF-8"},
      {json::Value(json::Object{
           json::Member{"big", json::Value(std::numeric_limits<std::uint64_t>::max())}}),
       "cannot write `big`: integer beyond the 64-bit signed range"},
  };
  for (const Row& row : rows) {
    const auto text = write_document(row.document);
    // Leaves the test on an unexpected success, since there is then no error to read below.
    ASSERT_FALSE(text.has_value()) << *text;
    EXPECT_EQ(text.error().message(), row.message);
  }
}

TEST(TomlWriterTest, GenericValuesRoundTrip) {
  // Going by the layout pinned above, `list` nests sections three deep: `[[list]]`, `[list.a]`,
  // `[[list.a.b]]`. The empty `a` in its second element needs a header of its own, or it would be
  // lost.
  const json::Value document = from_json(R"({
    "title": "quotes \" and \\ and\nnew lines\tand ✓",
    "odd key": {"x.y": 1, "": [1.5, -2, 1e-7]},
    "float": 3.0, "int": -7, "flag": true,
    "list": [{"a": {"b": [{"c": "deep"}]}}, {"a": {}}],
    "inline": [[{"k": 1}], []],
    "after": "the tables"
  })");
  const std::string text = written(document);
  const auto back = parse(text);
  ASSERT_TRUE(back.has_value()) << text << "\n" << back.error().message();
  // Plain values move before the tables, so compare member by member.
  const json::Object& original = *document.if_object();
  for (const json::Member& member : original) {
    const json::Value* read = back->root().find(member.key);
    ASSERT_NE(read, nullptr) << member.key << "\n" << text;
    EXPECT_EQ(*read, member.value) << member.key << "\n" << text;
  }
  // The loop finds lost or changed members but not added ones; the equal size rules those out.
  EXPECT_EQ(back->root().if_object()->size(), original.size());
}

// The unsigned 32-bit fields let the round trip use 4294967295, which a signed 32-bit integer
// cannot hold.
struct TestSize {
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  friend bool operator==(const TestSize&, const TestSize&) = default;
};

struct TestImage {
  std::string url;
  std::optional<TestSize> size;
  friend bool operator==(const TestImage&, const TestImage&) = default;
};

// Has both an optional list and a plain one, so that absent and empty can be told apart: an absent
// `tags` is left out, an empty `images` is written as `[]`.
struct TestDraft {
  std::string d_tag;
  std::optional<std::string> about;
  std::optional<double> lat;
  std::optional<std::vector<std::string>> tags;
  std::vector<TestImage> images;
  std::optional<TestSize> banner;
  std::int64_t stock = 0;
  friend bool operator==(const TestDraft&, const TestDraft&) = default;
};

}  // namespace
}  // namespace fenwold::platform::toml

namespace fenwold::platform::json {

using toml::TestDraft;
using toml::TestImage;
using toml::TestSize;

// The TOML keys come from the strings given to `field`, so renaming a C++ member alone does not
// change the written text.
template <>
struct RecordSchema<TestSize> {
  static constexpr std::string_view name = "TestSize";
  static constexpr FieldList fields{field("w", &TestSize::w), field("h", &TestSize::h)};
};

template <>
struct RecordSchema<TestImage> {
  static constexpr std::string_view name = "TestImage";
  static constexpr FieldList fields{field("url", &TestImage::url),
                                    field("size", &TestImage::size)};
};

template <>
struct RecordSchema<TestDraft> {
  static constexpr std::string_view name = "TestDraft";
  // Listed in the struct's own order, which the expected texts below follow.
  static constexpr FieldList fields{
      field("d_tag", &TestDraft::d_tag),   field("about", &TestDraft::about),
      field("lat", &TestDraft::lat),       field("tags", &TestDraft::tags),
      field("images", &TestDraft::images), field("banner", &TestDraft::banner),
      field("stock", &TestDraft::stock)};
};

}  // namespace fenwold::platform::json

namespace fenwold::platform::toml {
namespace {

TEST(TomlRecordWriteTest, AbsentOptionalFieldsAreLeftOut) {
  // Only the empty optionals vanish; the plain list and the plain number are written even when
  // empty or zero.
  const auto text = to_toml(TestDraft{"abc", std::nullopt, std::nullopt, std::nullopt, {},
                                      std::nullopt, 0});
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "d_tag = \"abc\"\nimages = []\nstock = 0\n");
}

TEST(TomlRecordWriteTest, FloatFieldsStayFloats) {
  // 45.0 has no fraction, so a shortest spelling of `45` would read back as an integer.
  const auto text = to_toml(TestDraft{"abc", std::nullopt, 45.0, std::nullopt, {},
                                      std::nullopt, 0});
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "d_tag = \"abc\"\nlat = 45.0\nimages = []\nstock = 0\n");
}

TEST(TomlRecordWriteTest, RecordsRoundTrip) {
  // The first row leaves each optional unset. In the second, `tags` is set but empty and must not
  // come back as absent; likewise the empty `about` in the third. The second image has no size, so
  // it must not pick up the one written for the first.
  const TestDraft drafts[] = {
      {"", std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, 0},
      {"abc", "line one\nline \"two\"", -0.1, std::vector<std::string>{},
       {{"https://x/a.png", TestSize{640, 480}}, {"b", std::nullopt}},
       TestSize{4294967295, 0},
       std::numeric_limits<std::int64_t>::min()},
      {"é", "", 1e-300, std::vector<std::string>{"a", "", "c d"}, {},
       TestSize{1, 2}, std::numeric_limits<std::int64_t>::max()},
  };
  for (const TestDraft& draft : drafts) {
    const auto text = to_toml(draft);
    ASSERT_TRUE(text.has_value()) << text.error().message();
    const auto back = from_toml<TestDraft>(*text);
    ASSERT_TRUE(back.has_value()) << *text << "\n" << back.error().message();
    EXPECT_EQ(*back, draft) << *text;
  }
}

}  // namespace
}  // namespace fenwold::platform::toml

namespace fenwold::platform::toml {
namespace {

TEST(TomlWriterOptionsTest, ListsSpreadAndParentTablesWithOnlySubTablesLoseTheirHeader) {
  const json::Value document = from_json(R"({
    "metadata": {"name": "n"},
    "config": {"rpc": {"addr": "a"}, "bridge": {"perms": ["x", "y"], "one": ["z"]}},
    "empty": {},
    "mixed": {"key": 1, "sub": {"k": [[1, 2], [3]]}}
  })");
  const WriteOptions options{.spread_lists = true, .implicit_parent_tables = true};
  const auto text = write_document(document, options);
  ASSERT_TRUE(text.has_value());
  // `config` holds only sub-tables, and `[config.rpc]` already implies it, so its header goes.
  // `empty` keeps its header because nothing else would name it, and `mixed` because `key` needs a
  // place. A list of two is spread with a trailing comma, while the single-element `["z"]` stays
  // on one line. The inner `[1, 2]` stays inline, as `spread_nested_lists` is off.
  EXPECT_EQ(*text,
            "[metadata]\nname = \"n\"\n"
            "\n[config.rpc]\naddr = \"a\"\n"
            "\n[config.bridge]\nperms = [\n    \"x\",\n    \"y\",\n]\none = [\"z\"]\n"
            "\n[empty]\n"
            "\n[mixed]\nkey = 1\n"
            "\n[mixed.sub]\nk = [\n    [1, 2],\n    [3],\n]\n");
  const auto back = parse(*text);
  ASSERT_TRUE(back.has_value()) << back.error().message();
  // Writing the parsed text again must give the same text, which shows that the omitted header
  // lost no table.
  EXPECT_EQ(write_document(back->root(), options).value(), *text);
}

TEST(TomlWriterOptionsTest, NestedListsSpreadAtEveryLevelWithOneIndent) {
  const json::Value document = from_json(
      R"({"rings": [[[1.5, 2.5], [3.5, 4.5]]], "pairs": [[1, 2], [3]], "one": [[7, 8]]})");
  const WriteOptions options{.spread_lists = true, .spread_nested_lists = true};
  const auto text = write_document(document, options);
  ASSERT_TRUE(text.has_value());
  // A list whose only element is a spread list shares its brackets, as `[[` and `]]` in `rings`
  // and `one`. Elements are indented by four spaces whatever their depth, and the closing bracket
  // of an inner list starts its line. `[3]` has one plain element and stays inline.
  EXPECT_EQ(*text,
            "rings = [[\n"
            "    [\n    1.5,\n    2.5,\n],\n"
            "    [\n    3.5,\n    4.5,\n],\n"
            "]]\n"
            "pairs = [\n    [\n    1,\n    2,\n],\n    [3],\n]\n"
            "one = [[\n    7,\n    8,\n]]\n");
  const auto back = parse(*text);
  ASSERT_TRUE(back.has_value()) << back.error().message();
  EXPECT_EQ(write_document(back->root(), options).value(), *text);
}

}  // namespace
}  // namespace fenwold::platform::toml
