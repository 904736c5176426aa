/*
 * Checks the exact text written for a Value tree in compact, pretty and sorted form, and with the
 * required or the wider Shown escapes. Most tests build a tree by hand and compare the whole
 * output. Where the text must survive a round trip, it goes back through parse and is compared
 * with what was written. Float texts are checked both through float_text and through the writer,
 * so the two must agree.
 */
#include "fenwold/platform/json/writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "fenwold/platform/json/float_text.hpp"
#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::platform::json {
namespace {

// `z` stands before `a` in the nested object so that a writer that sorted its keys would fail the
// unsorted tests.
Value sample() {
  return Value(Object{
      {"name", Value("farm")},
      {"tags", Value(Array{Value(1), Value(-2), Value(2.5), Value(true), Value()})},
      {"empty_list", Value(Array{})},
      {"empty_map", Value(Object{})},
      {"nested", Value(Object{{"z", Value(1)}, {"a", Value(Array{Value("x")})}})},
  });
}

TEST(WriterTest, CompactHasNoWhiteSpace) {
  EXPECT_EQ(write_compact(sample()),
            R"({"name":"farm","tags":[1,-2,2.5,true,null],"empty_list":[],)"
            R"("empty_map":{},"nested":{"z":1,"a":["x"]}})");
}

TEST(WriterTest, PrettyIndentsByTwoSpacesWithoutFinalLineFeed) {
  EXPECT_EQ(write_pretty(sample()),
            "{\n"
            "  \"name\": \"farm\",\n"
            "  \"tags\": [\n"
            "    1,\n"
            "    -2,\n"
            "    2.5,\n"
            "    true,\n"
            "    null\n"
            "  ],\n"
            "  \"empty_list\": [],\n"
            "  \"empty_map\": {},\n"
            "  \"nested\": {\n"
            "    \"z\": 1,\n"
            "    \"a\": [\n"
            "      \"x\"\n"
            "    ]\n"
            "  }\n"
            "}");
  EXPECT_EQ(write_pretty(Value(Array{})), "[]");
  EXPECT_EQ(write_pretty(Value(5)), "5");
}

TEST(WriterTest, SortedWritersOrderKeysByBytesAtEveryLevel) {
  // Byte order puts `B` (0x42) before `_` (0x5f) and both before `a` (0x61). Objects inside arrays
  // are sorted too, while array elements keep their places.
  const Value value(Object{
      {"b", Value(Object{{"y", Value(1)}, {"B", Value(2)}, {"a", Value(3)}})},
      {"a", Value(Array{Value(Object{{"d", Value(1)}, {"c", Value(2)}})})},
      {"_", Value(0)},
  });
  EXPECT_EQ(write_compact_sorted(value),
            R"({"_":0,"a":[{"c":2,"d":1}],"b":{"B":2,"a":3,"y":1}})");
  EXPECT_EQ(write_pretty_sorted(Value(Object{{"b", Value(1)}, {"a", Value(2)}})),
            "{\n  \"a\": 2,\n  \"b\": 1\n}");
}

TEST(WriterTest, EscapesQuotesBackslashesAndControlCharactersOnly) {
  struct Row {
    std::string text;
    std::string written;
  };
  // The row with the zero byte gives its length, 3, since a plain literal would end at that byte.
  // 0x7f and the UTF-8 bytes go out unchanged.
  const Row rows[] = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"a/b", R"("a/b")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(write_compact(Value(row.text)), row.written) << row.text;
  }
}

// What a terminal would hide or act on is escaped for JSON that is shown,
// and the text read back is the one written; the required escapes and
// everything else stay as in the required form.
TEST(WriterTest, ShownEscapesWriteWhatHidesTextAsUnicodeEscapes) {
  struct Row {
    std::string text;
    std::string written;
  };
  // Literals are split after some hex escapes because the escape would otherwise take in a
  // following hex digit, as the `2` of `2J`. The no-break space and the zero width joiner stay as
  // they are, and so do bytes that are not valid UTF-8.
  const Row rows[] = {
      {"del\x7f", R"("del\u007f")"},
      {"csi\xc2\x9b" "2J \xc2\x80\xc2\x85", R"("csi\u009b2J \u0080\u0085")"},
      {"a\xe2\x80\xa8" "b\xe2\x80\xa9" "c", R"("a\u2028b\u2029c")"},
      {"abc\xe2\x80\xae" "fed\xe2\x81\xa6", R"("abc\u202efed\u2066")"},
      {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f", R"("\u061c\u200e\u200f")"},
      {"\xc2\xad\xe2\x80\x8b\xef\xbb\xbf", R"("\u00ad\u200b\ufeff")"},
      {"\"\\\n\t\x01", R"("\"\\\n\t\u0001")"},
      {"caf\xc3\xa9 \xc2\xa0\xe2\x80\x8d \xf0\x9f\x8d\x85",
       "\"caf\xc3\xa9 \xc2\xa0\xe2\x80\x8d \xf0\x9f\x8d\x85\""},
      {"bad\xff\xc2", "\"bad\xff\xc2\""},
  };
  for (const Row& row : rows) {
    const std::string written = write_compact(Value(row.text), Escapes::Shown);
    EXPECT_EQ(written, row.written) << row.text;
    EXPECT_EQ(write_pretty(Value(Array{Value(row.text)}), Escapes::Shown),
              "[\n  " + row.written + "\n]")
        << row.text;
    // The row with broken bytes is only compared as output; the read-back is for valid UTF-8.
    if (text::is_valid_utf8(row.text)) {
      const auto read = parse(written);
      ASSERT_TRUE(read && read->if_string()) << written;
      EXPECT_EQ(*read->if_string(), row.text);
    }
  }
}

// Long runs are passed over a word at a time; a byte needing an escape is
// found wherever it falls in one, in either form.
TEST(WriterTest, EscapesAreFoundAtEveryPlaceInALongText) {
  struct Row {
    std::string text;
    std::string required;
    std::string shown;
  };
  const Row rows[] = {
      {"\"", R"(\")", R"(\")"},
      {"\\", R"(\\)", R"(\\)"},
      {"\n", R"(\n)", R"(\n)"},
      {std::string("\0", 1), R"(\u0000)", R"(\u0000)"},
      {"\x1f", R"(\u001f)", R"(\u001f)"},
      {" ", " ", " "},
      {"\x7f", "\x7f", R"(\u007f)"},
      {"\xc3\xa9", "\xc3\xa9", "\xc3\xa9"},
      {"\xe2\x80\x8b", "\xe2\x80\x8b", R"(\u200b)"},
  };
  const std::string letters = "abcdefghijklmnopq";
  for (const Row& row : rows) {
    // Places 0 to 16 cover every offset in two runs of eight bytes. At 16 one letter still
    // follows, so the text after an escape is checked as well.
    for (std::size_t before = 0; before <= 16; ++before) {
      const std::string head = letters.substr(0, before);
      const std::string tail = letters.substr(before);
      const Value value(head + row.text + tail);
      EXPECT_EQ(write_compact(value), '"' + head + row.required + tail + '"') << before;
      EXPECT_EQ(write_compact(value, Escapes::Shown), '"' + head + row.shown + tail + '"')
          << before;
    }
  }
}

TEST(WriterTest, FloatsTakeTheShortestRoundTripText) {
  struct Row {
    double number;
    std::string text;
  };
  // Whole numbers keep `.0`, which marks them as floats. The rows sit on both sides of each switch
  // to an exponent: 1e15 is written out and 1e16 is not, 0.00001 is written out and 1e-6 is not.
  // The last two are the smallest positive and the largest finite double.
  const Row rows[] = {
      {1.0, "1.0"},
      {-1.0, "-1.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {123.456, "123.456"},
      {45.0, "45.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1e21, "1e21"},
      {1.2345678901234568e20, "1.2345678901234568e20"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(float_text(row.number), row.text);
    EXPECT_EQ(write_compact(Value(row.number)), row.text);
    const auto back = parse(row.text);
    ASSERT_TRUE(back.has_value()) << row.text;
    // -0.0 equals 0.0 here, so the sign of zero is checked by the text comparisons above.
    EXPECT_EQ(back->as_f64(), row.number) << row.text;
  }
}

TEST(WriterTest, NonFiniteFloatsAreWrittenAsNull) {
  // JSON has no number for these, so the writer gives null, while float_text still names them.
  const Value value(Array{Value(std::numeric_limits<double>::infinity()),
                          Value(-std::numeric_limits<double>::infinity()),
                          Value(std::numeric_limits<double>::quiet_NaN())});
  EXPECT_EQ(write_compact(value), "[null,null,null]");
  EXPECT_EQ(float_text(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(float_text(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(WriterTest, IntegersAtTheEdgesOfBothRanges) {
  // No single 64-bit type holds both 2^64-1 and -2^63.
  const Value value(Array{Value(std::numeric_limits<std::uint64_t>::max()),
                          Value(std::numeric_limits<std::int64_t>::min())});
  EXPECT_EQ(write_compact(value), "[18446744073709551615,-9223372036854775808]");
}

TEST(WriterTest, ReadTextWritesBackTheSame) {
  // The text is already in the writer's own form, with shortest floats and required escapes, so it
  // can come back byte for byte. The repeated `a` shows that neither reading nor writing merges or
  // reorders members.
  const std::string text =
      R"({"a":[1,-2,0.5,1e100,"\u0001\"",{"b":null}],"a":false})";
  const auto value = parse(text);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(write_compact(*value), text);
}

}  // namespace
}  // namespace fenwold::platform::json
