/*
 * Pins down what the TOML reader makes of a text: the json value tree, the places where keys and
 * values start, the reasons for refusing a text, and the printed report with its excerpt and
 * carets. Tests of the tree go through parsed_root, which parses and hands back the root, and
 * find, which walks from there by keys and indexes. Tests of failures call parse directly and
 * compare the error's reason, position or message. Positions and syntax errors are tables of cases
 * run as parameterised tests. Lines and columns count from 1, and columns count characters, not
 * bytes.
 */
#include "fenwold/platform/toml/reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/toml/report_start.hpp"
#include "printers.hpp"

namespace fenwold::platform::toml {
namespace {

using json::Position;

// A text that does not parse is recorded as a failure, and the caller gets a default Value, so the
// test carries on and must cope with that. The streamed error() is evaluated only when the
// expectation fails, which is when there is an error to ask for. The tree comes back by value:
// keep it in a local while using pointers that find took from it.
json::Value parsed_root(std::string_view text) {
  auto document = parse(text);
  EXPECT_TRUE(document.has_value()) << text << "\n" << document.error().message();
  return document ? document->root() : json::Value();
}

// A step into a tree: a member by key or an element by index.
using Step = std::variant<std::string, int>;

// A null value means the path led nowhere. The pointer refers into the searched tree and owns
// nothing, so the tree must outlive it. key_position keeps its default when the last step was an
// index, since an array element has no key.
struct Found {
  const json::Value* value = nullptr;
  Position key_position{};
};

// Starts at the root and replaces the whole of found at each step, so the result describes the
// last step alone. For {"arr", 1, "x"} it goes to the array, then to its second element, then to
// the member x with that member's key position. An empty path gives the root itself.
Found find(const json::Value& root, const std::vector<Step>& path) {
  Found found{&root, {}};
  for (const Step& step : path) {
    if (const auto* key = std::get_if<std::string>(&step)) {
      const json::Object* members = found.value->if_object();
      if (members == nullptr) {
        // A key step into something other than an object ends the walk with an empty Found before
        // members is dereferenced.
        return {};
      }
      const auto member = std::find_if(members->begin(), members->end(),
                                       [&](const json::Member& m) { return m.key == *key; });
      if (member == members->end()) {
        return {};
      }
      found = {&member->value, member->key_position};
    } else {
      const json::Array* items = found.value->if_array();
      // A negative index becomes a huge unsigned number here, so the size check below refuses it
      // like an index past the end.
      const auto index = static_cast<std::size_t>(std::get<int>(step));
      if (items == nullptr || index >= items->size()) {
        return {};
      }
      // The empty braces clear the key position left by the step before, so an element does not
      // inherit the key of its array.
      found = {&(*items)[index], {}};
    }
  }
  return found;
}

// The address table is written after the bins but belongs inside owner, and the two [[bins]]
// headers gather into one array. The three words use the basic, literal and multi-line string
// forms and come out as plain strings.
TEST(TomlReaderTest, TablesBecomeObjectsInDocumentOrder) {
  const json::Value root = parsed_root(R"(zeta = "last letter"
count = 3
ratio = 0.5
whole = 2.0
negative = -9223372036854775808
on = true
words = ["a", 'b', """c"""]
point = { y = 2, x = 1 }
[owner]
name = "x"
[[bins]]
id = "a"
[[bins]]
id = "b"
[owner.address]
city = "y"
)");
  const auto expected = json::parse(R"({
    "zeta": "last letter", "count": 3, "ratio": 0.5, "whole": 2.0,
    "negative": -9223372036854775808, "on": true, "words": ["a", "b", "c"],
    "point": {"y": 2, "x": 1},
    "owner": {"name": "x", "address": {"city": "y"}},
    "bins": [{"id": "a"}, {"id": "b"}]})");
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(root, *expected);
  // The kinds are checked on their own, so the test does not depend on how equality treats 2 and
  // 2.0: a number written with a fraction stays floating even when it is whole.
  EXPECT_EQ(find(root, {"whole"}).value->kind(), json::Kind::floating);
  EXPECT_EQ(find(root, {"count"}).value->kind(), json::Kind::integer);
}

TEST(TomlReaderTest, EmptyTextIsAnEmptyTable) {
  EXPECT_EQ(parsed_root(""), json::Value(json::Object{}));
  EXPECT_EQ(parsed_root("# nothing\n\n"), json::Value(json::Object{}));
}

// JSON has no dates, so the reader gives an object with the single member datetime_key holding the
// text: clock = 07:32:00 becomes {datetime_key: "07:32:00"}. The rows cover an offset date-time, a
// date, a time and a local date-time with a fraction.
TEST(TomlReaderTest, DatesAndTimesReadAsTheirMap) {
  const json::Value root = parsed_root(
      "at = 1979-05-27T07:32:00Z\nday = 1979-05-27\nclock = 07:32:00\n"
      "local = 1979-05-27T07:32:00.5\n");
  const std::pair<std::string, std::string> rows[] = {
      {"at", "1979-05-27T07:32:00Z"},
      {"day", "1979-05-27"},
      {"clock", "07:32:00"},
      {"local", "1979-05-27T07:32:00.5"},
  };
  for (const auto& [key, text] : rows) {
    const json::Value* value = find(root, {key}).value;
    ASSERT_NE(value, nullptr) << key;
    EXPECT_EQ(*value, json::Value(json::Object{
                          json::Member{std::string(datetime_key), json::Value(text)}}))
        << key;
  }
}

// One text, a path into its tree, and the expected starts of the key and of the value found there.
// Rows whose path ends in an index leave key as {}, to match what find returns for elements.
struct PositionCase {
  std::string text;
  std::vector<Step> path;
  Position key;
  Position value;
};

class TomlPositionTest : public testing::TestWithParam<PositionCase> {};

// The null check has to be an ASSERT, because the last line dereferences the value.
TEST_P(TomlPositionTest, KeysAndValuesCarryWhereTheyStart) {
  const PositionCase& row = GetParam();
  const json::Value root = parsed_root(row.text);
  const Found found = find(root, row.path);
  ASSERT_NE(found.value, nullptr) << row.text;
  EXPECT_EQ(found.key_position, row.key) << row.text;
  EXPECT_EQ(found.value->position(), row.value) << row.text;
}

// A table made by a header starts at the header's bracket, while one implied by a dotted key
// starts where the whole key starts: in a.b.c = 1, b has its key at column 3 and its value at
// column 1. When [a] follows [a.b], a moves to its own header and b keeps the earlier one. An
// array of tables starts at its first header, each element at its own. In "é" = "ü" the value is
// at column 7, as é counts once; a tab also counts once and a leading byte order mark not at all.
INSTANTIATE_TEST_SUITE_P(
    Table, TomlPositionTest,
    testing::Values(
        PositionCase{"a = 1", {"a"}, {1, 1}, {1, 5}},
        PositionCase{"\n  \"q k\" =\t'x'", {"q k"}, {2, 3}, {2, 11}},
        PositionCase{"'lit' = 1", {"lit"}, {1, 1}, {1, 9}},
        PositionCase{"\"a\\\"b\" = 1", {"a\"b"}, {1, 1}, {1, 10}},
        PositionCase{"a.b.c = 1", {"a"}, {1, 1}, {1, 1}},
        PositionCase{"a.b.c = 1", {"a", "b"}, {1, 3}, {1, 1}},
        PositionCase{"a.b.c = 1", {"a", "b", "c"}, {1, 5}, {1, 9}},
        PositionCase{"a . \"b\" = 1", {"a", "b"}, {1, 5}, {1, 11}},
        PositionCase{"[t]\nx = 1", {"t"}, {1, 2}, {1, 1}},
        PositionCase{"[t]\nx = 1", {"t", "x"}, {2, 1}, {2, 5}},
        PositionCase{"x = 0\n\n[ a . b ]\n", {"a"}, {3, 3}, {3, 1}},
        PositionCase{"x = 0\n\n[ a . b ]\n", {"a", "b"}, {3, 7}, {3, 1}},
        PositionCase{"[a.b]\ny = 1\n[a]\nx = 1", {"a"}, {3, 2}, {3, 1}},
        PositionCase{"[a.b]\ny = 1\n[a]\nx = 1", {"a", "b"}, {1, 4}, {1, 1}},
        PositionCase{"[t]\na.b = 1", {"t", "a"}, {2, 1}, {2, 1}},
        PositionCase{"[t]\na.b = 1", {"t", "a", "b"}, {2, 3}, {2, 7}},
        PositionCase{"[[arr]]\nx = 1\n[[arr]]\nx = 2", {"arr"}, {1, 3}, {1, 1}},
        PositionCase{"[[arr]]\nx = 1\n[[arr]]\nx = 2", {"arr", 1}, {}, {3, 1}},
        PositionCase{"[[arr]]\nx = 1\n[[arr]]\nx = 2", {"arr", 1, "x"}, {4, 1}, {4, 5}},
        PositionCase{"[[fruit]]\n[fruit.physical]\ncolor = 1", {"fruit", 0, "physical"},
                     {2, 8}, {2, 1}},
        PositionCase{"t = { a = 1, \"b\" = 2 }", {"t"}, {1, 1}, {1, 5}},
        PositionCase{"t = { a = 1, \"b\" = 2 }", {"t", "b"}, {1, 14}, {1, 20}},
        PositionCase{"t = { a.b = 1 }", {"t", "a", "b"}, {1, 9}, {1, 13}},
        PositionCase{"k = [\n  1,\n  [2, 3]\n]", {"k", 1, 1}, {}, {3, 7}},
        PositionCase{"k = [\n  { id = 'x' },\n]", {"k", 0, "id"}, {2, 5}, {2, 10}},
        PositionCase{"\"é\" = \"ü\"\nnext = 1", {"é"}, {1, 1}, {1, 7}},
        PositionCase{"text = \"\"\"\nline\n\"\"\"\nafter = 1", {"after"}, {4, 1}, {4, 9}},
        PositionCase{"a = 1\r\nb = 2\r\n", {"b"}, {2, 1}, {2, 5}},
        PositionCase{"\xEF\xBB\xBF" "a = 1", {"a"}, {1, 1}, {1, 5}},
        // Arrays on one line, whose elements toml11 is given on lines of
        // their own.
        PositionCase{"k = [\"é\",\"b\", [1,  2]] # c", {"k", 1}, {}, {1, 10}},
        PositionCase{"k = [\"é\",\"b\", [1,  2]] # c", {"k", 2, 1}, {}, {1, 20}},
        PositionCase{"k = [\"é\",\"b\", [1,  2]] # c", {"k"}, {1, 1}, {1, 5}},
        PositionCase{"k = [{ a = [1, 2] }, 3]", {"k", 0, "a", 1}, {}, {1, 16}},
        PositionCase{"k = [[1, 2],\n [3, 4]]\nz = 1", {"k", 1, 1}, {}, {2, 6}},
        PositionCase{"k = [[1, 2],\n [3, 4]]\nz = 1", {"z"}, {3, 1}, {3, 5}}));

// Blank lines before the first key do not move the root, so an error about the root as a whole
// points at the top of the text.
TEST(TomlReaderTest, TheRootStartsAtTheFirstLine) {
  EXPECT_EQ(parsed_root("\n\na = 1").position(), (Position{1, 1}));
}

struct SyntaxCase {
  std::string text;
  std::string reason;
  Position position;
};

class TomlSyntaxErrorTest : public testing::TestWithParam<SyntaxCase> {};

// Compares the bare reason and the position apart from the printed report, whose layout has tests
// of its own further down.
TEST_P(TomlSyntaxErrorTest, NamesTheCauseAndWhereItIs) {
  const SyntaxCase& row = GetParam();
  const auto document = parse(row.text);
  ASSERT_FALSE(document.has_value()) << row.text;
  EXPECT_EQ(document.error().reason(), row.reason) << row.text;
  EXPECT_EQ(document.error().position(), row.position) << row.text;
}

// The position is where reading could not go on: in "  bad line here" that is column 6, just after
// the key bad, where a separator had to come. An array left open at the end of the text is
// reported on the line after the last, {2, 1}. A repeated key is marked at its second value and a
// repeated table at its second header. The refused integers include the nearest ones outside the
// range, such as 0x8000000000000000, which is 2^63 and one above the maximum.
INSTANTIATE_TEST_SUITE_P(
    Table, TomlSyntaxErrorTest,
    testing::Values(
        SyntaxCase{"a = ", "missing value after key-value separator '='", {1, 5}},
        SyntaxCase{"x = 1\n  bad line here", "missing key-value separator `=`", {2, 6}},
        SyntaxCase{"a = \"é\" b", "invalid line format", {1, 9}},
        SyntaxCase{"a = [1, 2", "missing array separator `,` after a value", {2, 1}},
        SyntaxCase{"a = [1, 2, 3 4]", "missing array separator `,` after a value", {1, 14}},
        SyntaxCase{"a = [\"x\", \"y\" 'z']\nb = 1", "missing array separator `,` after a value",
                   {1, 15}},
        SyntaxCase{"a = tru", "the next token is not a boolean", {1, 5}},
        SyntaxCase{"a = 0x", "the next token is not an integer", {1, 5}},
        SyntaxCase{"a = 01", "bad integer: leading zero", {1, 5}},
        // TOML refuses a key or table given twice; the report names the
        // second one.
        SyntaxCase{"a = 1\nb = 0\na = 2", "value (\"a\") already exists.", {3, 5}},
        SyntaxCase{"[t]\nx = 1\n[t]\n", "table (\"t\") already exists.", {3, 1}},
        SyntaxCase{"t = { a = 1, a = 2 }", "value (\"a\") already exists.", {1, 18}},
        SyntaxCase{"a.b = 1\na = 3", "value (\"a\") already exists.", {2, 5}},
        // toml11 would clamp these to the nearest 64-bit bound.
        SyntaxCase{"a = 9223372036854775808", "integer beyond the 64-bit signed range", {1, 5}},
        SyntaxCase{"a = -9_223_372_036_854_775_809", "integer beyond the 64-bit signed range",
                   {1, 5}},
        SyntaxCase{"a = 0x8000000000000000", "integer beyond the 64-bit signed range", {1, 5}},
        SyntaxCase{"a = [\n  99999999999999999999\n]", "integer beyond the 64-bit signed range",
                   {2, 3}}));

// The other side of the range errors above: both bounds themselves must read exactly.
// 0x7FFF_FFFF_FFFF_FFFF is 2^63 - 1 with separators, and 0o755 is 7*64 + 5*8 + 5 = 493.
TEST(TomlReaderTest, IntegersUpToTheBoundsRead) {
  const auto expected = json::parse(
      R"({"max": 9223372036854775807, "min": -9223372036854775808,
          "hex": 9223372036854775807, "binary": 5, "octal": 493, "under": 1000})");
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(parsed_root("max = 9223372036854775807\nmin = -9223372036854775808\n"
                        "hex = 0x7FFF_FFFF_FFFF_FFFF\nbinary = 0b101\noctal = 0o755\n"
                        "under = +1_000\n"),
            *expected);
}

// The marks cover the faulty item, one caret for the value 2 and three for the header [t].
TEST(TomlReaderTest, ReportShowsTheLineAndMarksTheFault) {
  const auto document = parse("a = 1\nb = 0\na = 2\n");
  ASSERT_FALSE(document.has_value());
  EXPECT_EQ(document.error().message(),
            "TOML parse error at line 3, column 5\n"
            "  |\n"
            "3 | a = 2\n"
            "  |     ^\n"
            "value (\"a\") already exists.\n");

  const std::string text = std::string(9, '\n') + "[t]\n[t]\n";
  const auto twice = parse(text);
  ASSERT_FALSE(twice.has_value());
  EXPECT_EQ(twice.error().message(),
            "TOML parse error at line 11, column 1\n"
            "   |\n"
            "11 | [t]\n"
            "   | ^^^\n"
            "table (\"t\") already exists.\n");
}

// The text is good TOML here; the error arises later, when a value has the wrong type. The five
// carets cover "yes" with its quotes and leave out the trailing comment.
TEST(TomlReaderTest, ReportOfADecodingErrorMarksTheWholeValue) {
  const auto document = parse("[section]\nflag = \"yes\" # why\n");
  ASSERT_TRUE(document.has_value());
  const json::Value* flag = find(document->root(), {"section", "flag"}).value;
  ASSERT_NE(flag, nullptr);
  // The decoding error takes its place from the value, and error_at joins it with the document's
  // text to build the report.
  const ReadError error =
      document->error_at(json::invalid_type(*flag, "a boolean"));
  EXPECT_EQ(error.position(), (Position{2, 8}));
  EXPECT_EQ(error.message(),
            "TOML parse error at line 2, column 8\n"
            "  |\n"
            "2 | flag = \"yes\" # why\n"
            "  |        ^^^^^\n"
            "invalid type: string \"yes\", expected a boolean\n");
}

// The array runs over three lines, but the excerpt shows just the first, so the marks end with
// that line: one caret under the bracket at column 8.
TEST(TomlReaderTest, MarkStopsAtTheEndOfTheLine) {
  const auto document = parse("list = [\n  1,\n]\n");
  ASSERT_TRUE(document.has_value());
  const json::Value* list = find(document->root(), {"list"}).value;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(document->error_at(json::invalid_type(*list, "a string")).message(),
            "TOML parse error at line 1, column 8\n"
            "  |\n"
            "1 | list = [\n"
            "  |        ^\n"
            "invalid type: sequence, expected a string\n");
}

TEST(TomlReaderTest, ReportOfALongLineShowsTheStretchAroundTheColumn) {
  // The line has 2 + 148 + 150 = 300 characters, with the last a at column 150 and the first b at
  // column 151. Being a comment, it parses whatever its length.
  const std::string line = "# " + std::string(148, 'a') + std::string(150, 'b');
  const auto document = parse(line);
  ASSERT_TRUE(document.has_value());
  // The excerpt keeps 120 characters, here columns 91 to 210, with an ellipsis for each cut end.
  // The caret stands after 62 spaces: one after the bar, one for the ellipsis and 60 for the
  // letters a.
  EXPECT_EQ(document->error_at(json::DecodeError("custom", Position{1, 151})).message(),
            "TOML parse error at line 1, column 151\n"
            "  |\n"
            "1 | …" + std::string(60, 'a') + std::string(60, 'b') + "…\n"
            "  |" + std::string(62, ' ') + "^\n"
            "custom\n");
  // At the end of the line the stretch shifts left to stay 120 wide, columns 181 to 300, and has
  // no closing ellipsis. The caret needs 1 + 1 + 119 = 121 spaces.
  EXPECT_EQ(document->error_at(json::DecodeError("custom", Position{1, 300})).message(),
            "TOML parse error at line 1, column 300\n"
            "  |\n"
            "1 | …" + std::string(120, 'b') + "\n"
            "  |" + std::string(121, ' ') + "^\n"
            "custom\n");
}

// A document on one huge line gives a report of a few hundred bytes that
// still shows where the fault is.
TEST(TomlReaderTest, ReportOfAHugeLineStaysShort) {
  // The stray bracket after the string is the fault and also the last character, so its column
  // equals text.size(). That holds because the text is plain ASCII, one byte to a character.
  const std::string text = "a = \"" + std::string(1 << 16, 'x') + "\" ]";
  const auto document = parse(text);
  ASSERT_FALSE(document.has_value());
  const std::string message = document.error().message();
  EXPECT_LT(message.size(), 1024u) << message.substr(0, 2048);
  const std::string headline =
      "TOML parse error at line 1, column " + std::to_string(text.size()) + "\n";
  EXPECT_TRUE(message.starts_with(headline)) << message.substr(0, 300);
  EXPECT_NE(message.find("\n1 | …" + std::string(100, 'x')), std::string::npos) << message;
  // The stretch ends with the bracket, which puts the caret after 121 spaces, as for column 300 in
  // the test before.
  EXPECT_NE(message.find("\" ]\n  |" + std::string(121, ' ') + "^\n"), std::string::npos)
      << message;
}

TEST(TomlReaderTest, ReasonOfAReportStaysOnItsLine) {
  const auto document = parse("a = 1");
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->error_at(json::DecodeError("unknown field `x\ny`", Position{1, 1}))
                .message(),
            "TOML parse error at line 1, column 1\n  |\n1 | a = 1\n  | ^\n"
            "unknown field `x\\u{a}y`\n");
}

// The result is the offset of the report within a longer message, or npos. A headline alone does
// not count: in the third row the one at offset 3 is followed by ordinary text, so the real report
// at 42 is found. A line number that is not a number is refused as well.
TEST(TomlReaderTest, ReportStartIsFoundAfterItsPrefix) {
  const std::string report = "TOML parse error at line 2, column 5\n  |\n2 | x\n  | ^\nwhy\n";
  const std::pair<std::string, std::size_t> cases[] = {
      {report, 0},
      {"failed to parse x: " + report, 19},
      {"a: TOML parse error at line 1, column 1\n: " + report, 42},
      {"TOML parse error at line x, column 5\n", std::string::npos},
      {"failed: TOML parse error at line 2, column 5", std::string::npos},
      {"id `TOML parse error at line 2, column 5\n`", std::string::npos},
      {"plain", std::string::npos},
  };
  for (const auto& [text, start] : cases) {
    EXPECT_EQ(report_start(text), start) << text;
  }
}

// A default Position stands for no known place, so the message has neither headline nor excerpt,
// nor the newline that ends a full report.
TEST(TomlReaderTest, ErrorWithoutPositionIsItsReason) {
  const auto document = parse("a = 1");
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->error_at(json::DecodeError("custom", Position{})).message(), "custom");
}

// `count` segments "k" joined by dots.
std::string dotted(std::size_t count) {
  // The key has 2 * count - 1 characters, and segment n starts at character 2n - 1; dotted(3) is
  // "k.k.k". A count of 0 gives "k" just as 1 does.
  std::string key = "k";
  for (std::size_t segment = 1; segment < count; ++segment) {
    key += ".k";
  }
  return key;
}

TEST(TomlReaderTest, NestingIsLimited) {
  const auto nested = [](std::size_t levels) {
    return "a = " + std::string(levels, '[') + std::string(levels, ']');
  };
  const auto deep = parse(nested(20000));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error().reason(), "recursion limit exceeded");
  // With the root counted as one level, bracket n opens level n + 1, so bracket number
  // nesting_limit is the first one too many. It stands after the four characters of "a = ".
  EXPECT_EQ(deep.error().position(), (Position{1, 4 + nesting_limit}));

  // Brackets inside strings and comments do not count.
  const std::string quoted = "a = \"" + std::string(300, '[') + "\" # " +
                             std::string(300, '{') + "\nb = '''" +
                             std::string(300, '[') + "''''\nc = 1";
  // The literal string ends in four quotes, of which the first is content and the last three close
  // it. A scan that closed at the first three would be left with a stray quote and misread what
  // follows.
  EXPECT_TRUE(parse(quoted).has_value());
}

// Each segment of a dotted key or header is a level, as each bracket is:
// the deepest document that may be read, and one level more.
TEST(TomlReaderTest, NestingCountsKeySegmentsAndBrackets) {
  const std::size_t limit = nesting_limit;
  const auto brackets = [](std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  // Leaves little room under the header, so that a few brackets or segments below it reach the
  // limit: the root, limit - 4 tables and the three arrays of x = [[[]]] make exactly limit
  // levels.
  const std::string deep_table = "[" + dotted(limit - 4) + "]\n";
  struct Case {
    std::string deepest;
    std::string too_deep;
  };
  // The sums work out when the root and each value nested below it count as one level: "a = " with
  // limit - 1 brackets is the root plus limit - 1 arrays. A [[header]] costs one more level than a
  // [header], for the array's element. The rows with siblings, and the one with w = 2 on a later
  // line, check that levels are given back once a bracket closes or a key's line ends.
  const Case cases[] = {
      {"a = " + brackets(limit - 1), "a = " + brackets(limit)},
      {dotted(limit - 1) + " = 1", dotted(limit) + " = 1"},
      {"[" + dotted(limit - 2) + "]\nx = 1", "[" + dotted(limit - 1) + "]\nx = 1"},
      {"[[" + dotted(limit - 2) + "]]", "[[" + dotted(limit - 1) + "]]"},
      {deep_table + "x = [[[]]]", deep_table + "x = [[[[]]]]"},
      {deep_table + "x.y.z = 1\nw = 2", deep_table + "x.y.z.w = 1"},
      {"a = { " + dotted(limit - 2) + " = 1 }", "a = { " + dotted(limit - 1) + " = 1 }"},
      {"a = [{ b = 1 }, { " + dotted(limit - 3) + " = 1 }]",
       "a = [{ b = 1 }, { " + dotted(limit - 2) + " = 1 }]"},
      {"a = [\n  [1],\n  [" + brackets(limit - 3) + "],\n]",
       "a = [\n  [1],\n  [" + brackets(limit - 2) + "],\n]"},
      {"\"k\" . 'k' . " + dotted(limit - 3) + " = 1",
       "\"k\" . 'k' . " + dotted(limit - 2) + " = 1"},
  };
  // Both texts of a row are needed: the first shows that the limit is not too strict, the second
  // that one more level is refused.
  for (const Case& c : cases) {
    const auto deepest = parse(c.deepest);
    EXPECT_TRUE(deepest.has_value()) << c.deepest.substr(0, 60) << "\n"
                                     << deepest.error().message();
    const auto too_deep = parse(c.too_deep);
    ASSERT_FALSE(too_deep.has_value()) << c.too_deep.substr(0, 60);
    EXPECT_EQ(too_deep.error().reason(), "recursion limit exceeded")
        << c.too_deep.substr(0, 60);
  }
}

// toml11 reads a key's segments by recursion: thousands of them must be
// refused before it sees them, and the report marks the first segment
// past the limit.
TEST(TomlReaderTest, ThousandsOfKeySegmentsAreRefusedBeforeReading) {
  // The count has to stay above nesting_limit for the refusals below to hold.
  const std::string key = dotted(4000);
  // The same key stands in the places a key can take: a pair, both kinds of header, an inline
  // table, and a pair below a header.
  const std::string texts[] = {
      key + " = 1",
      "[" + key + "]",
      "[[" + key + "]]",
      "a = { " + key + " = 1 }",
      "[t]\n" + key + " = 1",
  };
  for (const std::string& text : texts) {
    const auto document = parse(text);
    ASSERT_FALSE(document.has_value()) << text.substr(0, 20);
    EXPECT_EQ(document.error().reason(), "recursion limit exceeded");
  }
  const auto marked = parse(key + " = 1");
  ASSERT_FALSE(marked.has_value());
  // Segment number nesting_limit is the first too many, as the root takes a level, and segment n
  // starts at column 2n - 1.
  EXPECT_EQ(marked.error().position(), (Position{1, 2 * nesting_limit - 1}));
}

// toml11 reads past the end of a truncated sequence, so no such text may
// reach it.
TEST(TomlReaderTest, TextThatIsNotUtf8IsRefused) {
  // The index is a byte offset from 0, unlike the columns elsewhere. In the second row 0xf0 opens
  // a longer sequence, but a quote follows, so one byte is bad at index 5. The last text ends
  // inside a sequence, which is called incomplete, not invalid. The message is the reason alone,
  // without an excerpt.
  const std::pair<std::string, std::string> cases[] = {
      {"'\xff'", "invalid utf-8 sequence of 1 bytes from index 1"},
      {"a = '\xf0'", "invalid utf-8 sequence of 1 bytes from index 5"},
      {"'\xe2\x82'", "invalid utf-8 sequence of 2 bytes from index 1"},
      {"a = \"\xe2\x82", "incomplete utf-8 byte sequence from index 5"},
  };
  for (const auto& [text, reason] : cases) {
    const auto document = parse(text);
    ASSERT_FALSE(document.has_value());
    EXPECT_EQ(document.error().message(), reason);
  }
}

}  // namespace
}  // namespace fenwold::platform::toml
