#include "output/terminal_text.hpp"

#include <string>

#include <gtest/gtest.h>

namespace fenwold::render {
namespace {

TEST(TerminalText, EscapesControlCharactersButLineFeedAndTab) {
  // The explicit length of 4 keeps the NUL in its string, and the split literal keeps the `2` out
  // of the \x9b escape. U+009B is a control character, while U+00A0 lies just past that range and
  // stays.
  const std::pair<std::string, std::string> cases[] = {
      {"plain · text é\n", "plain · text é\n"},
      {"a\tb\n", "a\tb\n"},
      {"\x1b[31mred\x1b[0m", "\\u{1b}[31mred\\u{1b}[0m"},
      {"\x1b]0;title\x07", "\\u{1b}]0;title\\u{7}"},
      {"over\rwrite", "over\\u{d}write"},
      {std::string("nul\0", 4), "nul\\u{0}"},
      {"del\x7f", "del\\u{7f}"},
      {"csi\xc2\x9b" "2J", "csi\\u{9b}2J"},
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},
      {"bad\xff", "bad\\x{ff}"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(escape_control_characters(text), expected);
  }
}

}  // namespace
}  // namespace fenwold::render
