// from_json reads records straight from the tokens; whatever it gives must
// be what a tree of the same text decodes to on the text path, value or
// failure alike.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/json/record.hpp"
#include "expect_as_tree.hpp"

namespace fenwold::platform::json {
namespace {

struct TokenInner {
  std::string code;
  friend bool operator==(const TokenInner&, const TokenInner&) = default;
};

struct TokenClosed {
  std::uint32_t version = 0;
  friend bool operator==(const TokenClosed&, const TokenClosed&) = default;
};

// Reads a string only when it is upper case; a codec with no token reader
// of its own, so its field goes through a tree of the value.
struct UpperOnlyCodec {
  static Value write(const std::string& text) { return Value(text); }
  // A value that is not a string keeps the error from decode. The codec's own error takes the
  // position of the value, so it points at the string in the text. Only ASCII lower case is
  // refused, and an empty string passes.
  static std::expected<std::string, DecodeError> read(const Value& value) {
    auto text = decode<std::string>(value);
    if (text && text->find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) {
      return std::unexpected(DecodeError("not upper case", value.position()));
    }
    return text;
  }
};

struct TokenItem {
  std::string name;
  std::optional<std::string> note;
  std::vector<std::string> tags;
  TokenInner inner;
  std::optional<TokenClosed> closed;
  std::string shout;
  friend bool operator==(const TokenItem&, const TokenItem&) = default;
};

}  // namespace

template <>
struct RecordSchema<TokenInner> {
  static constexpr std::string_view name = "TokenInner";
  static constexpr FieldList fields{field("code", &TokenInner::code)};
};

template <>
struct RecordSchema<TokenClosed> {
  static constexpr std::string_view name = "TokenClosed";
  // Set for this schema alone. The refused texts give this record an `extra` key, while TokenItem
  // is given unknown keys in texts that read.
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("version", &TokenClosed::version)};
};

template <>
struct RecordSchema<TokenItem> {
  static constexpr std::string_view name = "TokenItem";
  // The order counts for the array form: `["a", null, [], {"code":"q"}, null, "Q"]` fills name,
  // note, tags, inner, closed and shout in turn. `title` is a second key for `name`, so a text
  // with both gives the same field twice.
  static constexpr FieldList fields{
      field("name", &TokenItem::name).also("title"),
      field("note", &TokenItem::note),
      field("tags", &TokenItem::tags).or_default(),
      field("inner", &TokenItem::inner).or_default(),
      field("closed", &TokenItem::closed),
      field("shout", &TokenItem::shout).with<UpperOnlyCodec>().or_default()};
};

namespace {

// `depth` nested empty arrays.
std::string nested(std::size_t depth) {
  // nested(3) is `[[[]]]`; nested(0) would be empty text and no JSON value.
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(TokenReadTest, ListsOfRecordsReadAsTheTreeReadsThem) {
  const std::vector<std::string> texts{
      "[]",
      " \n[ ]\t",
      R"([{"name":"a","tags":["x","y"],"inner":{"code":"q"}}])",
      R"([{"title":"a"},{"name":"b","note":null},{"name":"c","note":"n"}])",
      R"([{"na\u006de":"a\"b\\n\/\u00e9\ud83d\ude00"}])",
      "[{\"name\":\"caf\xc3\xa9\"}]",
      R"([{"x":{"y":[1,2.5e3,{"z":null}],"w":true},"name":"a"}])",
      R"([["a", null, [], {"code":"q"}, null, "Q"]])",
      R"([{"name":"a","closed":{"version":3}}])",
      R"([{"name":"a","shout":"LOUD"}])",
      "[\n  {\"name\": \"a\" ,\n   \"tags\" : [ ] }\n]\n",
  };
  for (const std::string& text : texts) {
    expect_as_tree<std::vector<TokenItem>>(text);
  }
}

TEST(TokenReadTest, RefusedTextsFailAsTheTreeFails) {
  // Faults range from cut-off text and bad punctuation to schema errors. `01` and `tru` stand
  // under the unknown key `x`, so a skipped value must still be valid JSON. The last two arrays
  // have five and seven elements for six fields.
  const std::vector<std::string> texts{
      "",
      "  ",
      "[",
      R"([{"name":"a"})",
      R"([{"name":"a",}])",
      R"([{"name":"a"},])",
      R"([{"name":"a"} {"name":"b"}])",
      R"([{"name" "a"}])",
      R"([{name:"a"}])",
      R"([{"name":"a"}] x)",
      R"([{"name":"a"}]])",
      R"([{"name":"a","name":"b"}])",
      R"([{"name":"a","title":"b"}])",
      R"([{"note":"a"}])",
      R"([{"name":5}])",
      R"([{"name":"a","tags":"x"}])",
      R"([{"name":"a","closed":{"version":3,"extra":1}}])",
      R"([{"name":"a","shout":"quiet"}])",
      R"([{"name":"a\q"}])",
      "[{\"name\":\"\xff\"}]",
      "[{\"name\":\"a\x01\"}]",
      R"([{"name":"a","x":01}])",
      R"([{"name":"a","x":tru}])",
      R"({"name":"a"})",
      R"([["a", null, [], {"code":"q"}]])",
      R"([["a", null, [], {"code":"q"}, null, "Q", 1]])",
  };
  for (const std::string& text : texts) {
    expect_as_tree<std::vector<TokenItem>>(text);
  }
}

TEST(TokenReadTest, NestingLimitHoldsInsideRecords) {
  // The list and the record are two levels; 128 levels are refused.
  for (std::size_t depth : {124, 125, 126, 127}) {
    // Total nesting is `depth` plus 2, so the runs reach 126, 127, 128 and 129 levels, two on each
    // side of the limit. The arrays sit under an unknown key, so skipped values count too.
    expect_as_tree<std::vector<TokenItem>>(R"([{"name":"a","deep":)" + nested(depth) + "}]");
  }
}

}  // namespace
}  // namespace fenwold::platform::json
