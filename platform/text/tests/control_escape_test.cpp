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
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(escape_control_characters(text, LineFeeds::Keep), expected) << text;
    EXPECT_EQ(escape_control_characters(text, LineFeeds::Escape), expected) << text;
  }
}

TEST(EscapeControlCharacters, KeepsOrEscapesLineFeedsAsAsked) {
  EXPECT_EQ(escape_control_characters("one\ntwo\r\n", LineFeeds::Keep), "one\ntwo\\u{d}\n");
  EXPECT_EQ(escape_control_characters("one\ntwo\r\n", LineFeeds::Escape),
            "one\\u{a}two\\u{d}\\u{a}");
}

}  // namespace
}  // namespace fenwold::platform::text
