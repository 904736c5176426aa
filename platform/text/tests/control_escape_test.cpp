#include "fenwold/platform/text/control_escape.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace fenwold::platform::text {
namespace {

TEST(EscapeControlCharacters, EscapesControlAndBidirectionalCharactersButTab) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain · text é", "plain · text é"},
      {"a\tb", "a\tb"},
      {"\x1b[31mred\x1b[0m", "\\u{1b}[31mred\\u{1b}[0m"},
      {"\x1b]0;title\x07", "\\u{1b}]0;title\\u{7}"},
      {"over\rwrite", "over\\u{d}write"},
      {std::string("nul\0", 4), "nul\\u{0}"},
      {"del\x7f", "del\\u{7f}"},
      {"csi\xc2\x9b" "2J", "csi\\u{9b}2J"},
      {"next\xc2\x85line", "next\\u{85}line"},
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},
      {"bad\xff", "bad\\x{ff}"},
      // The line and paragraph separators, U+2028 and U+2029, and their
      // neighbours U+2027 and U+202F, which stay.
      {"a\xe2\x80\xa8" "b\xe2\x80\xa9" "c", "a\\u{2028}b\\u{2029}c"},
      {"\xe2\x80\xa7", "\xe2\x80\xa7"},
      // Embeddings and overrides, U+202A to U+202E, and the character
      // after the range, which stays (U+2029 before it is a separator).
      {"\xe2\x80\xa9\xe2\x80\xaa", "\\u{2029}\\u{202a}"},
      {"abc\xe2\x80\xae" "fed", "abc\\u{202e}fed"},
      {"\xe2\x80\xaf", "\xe2\x80\xaf"},
      // Isolates, U+2066 to U+2069, and their neighbours.
      {"\xe2\x81\xa5\xe2\x81\xa6x\xe2\x81\xa9\xe2\x81\xaa",
       "\xe2\x81\xa5\\u{2066}x\\u{2069}\xe2\x81\xaa"},
      // The bidirectional marks: Arabic letter mark, left-to-right and
      // right-to-left mark; U+200D between them stays.
      {"a\xd8\x9c" "b\xe2\x80\x8e" "c\xe2\x80\x8f" "d", "a\\u{61c}b\\u{200e}c\\u{200f}d"},
      {"\xe2\x80\x8d", "\xe2\x80\x8d"},
      // Invisible characters: soft hyphen, zero width space and the byte
      // order mark, with the visible U+00AE beside them.
      {"\xc2\xad\xc2\xae", "\\u{ad}\xc2\xae"},
      {"zero\xe2\x80\x8bwidth", "zero\\u{200b}width"},
      {"\xef\xbb\xbf" "bom", "\\u{feff}bom"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(escape_control_characters(text, LineFeeds::Keep), expected) << text;
    EXPECT_EQ(escape_control_characters(text, LineFeeds::Escape), expected) << text;
  }
}

TEST(HidesWhatTextHolds, NamesEveryEscapedCharacterTabAndLineFeedIncluded) {
  for (const char32_t hidden : {U'\0', U'\t', U'\n', U'\x1f', U'\x7f', U'\x80', U'\x9f',
                                U'\u00ad', U'\u061c', U'\u200b', U'\u200e', U'\u200f',
                                U'\u2028', U'\u2029', U'\u202a', U'\u202e', U'\u2066',
                                U'\u2069', U'\ufeff'}) {
    EXPECT_TRUE(hides_what_text_holds(hidden)) << static_cast<unsigned>(hidden);
  }
  for (const char32_t shown : {U' ', U'~', U'\u00a0', U'\u00e9', U'\u200c', U'\u200d',
                               U'\u2027', U'\u202f', U'\u2065', U'\u206a', U'\ufffd'}) {
    EXPECT_FALSE(hides_what_text_holds(shown)) << static_cast<unsigned>(shown);
  }
}

TEST(EscapeControlCharacters, KeepsOrEscapesLineFeedsAsAsked) {
  EXPECT_EQ(escape_control_characters("one\ntwo\r\n", LineFeeds::Keep), "one\ntwo\\u{d}\n");
  EXPECT_EQ(escape_control_characters("one\ntwo\r\n", LineFeeds::Escape),
            "one\\u{a}two\\u{d}\\u{a}");
}

}  // namespace
}  // namespace fenwold::platform::text
