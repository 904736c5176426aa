#include "fenwold/platform/text/shell_word.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace fenwold::platform::text {
namespace {

TEST(ShellWord, LeavesPlainWordsAndQuotesEverythingElse) {
  const std::pair<std::string, std::string> cases[] = {
      // Ids, keys, paths and URLs made of the plain characters stay as
      // they are.
      {"job-1", "job-1"},
      {"eggs", "eggs"},
      {"/tmp/draft_1.toml", "/tmp/draft_1.toml"},
      {"wss://relay.example.com:443/a%20b,x=1+z@", "wss://relay.example.com:443/a%20b,x=1+z@"},
      // A separator, a comment and the characters a shell expands, each
      // quoted whole.
      {"eggs; touch /tmp/pwned #", "'eggs; touch /tmp/pwned #'"},
      {"a b", "'a b'"},
      {"$(id)", "'$(id)'"},
      {"`id`", "'`id`'"},
      {"a|b&c>d<e", "'a|b&c>d<e'"},
      {"~root", "'~root'"},
      {"*", "'*'"},
      {"a?b", "'a?b'"},
      {"!x", "'!x'"},
      {"\\n", "'\\n'"},
      {"a\"b", "'a\"b'"},
      // A single quote ends the quoted part, is written escaped and opens
      // a new one.
      {"it's", "'it'\\''s'"},
      {"'", "''\\'''"},
      // An empty value is still one word.
      {"", "''"},
      // Non-ASCII is quoted, so no look-alike passes as plain.
      {"caf\xc3\xa9", "'caf\xc3\xa9'"},
      // A line break or control character cannot make a second line or
      // reach the terminal raw.
      {"job\n1", "'job\\u{a}1'"},
      {"job\x1b[2J", "'job\\u{1b}[2J'"},
      {"key\xe2\x80\xae" "x", "'key\\u{202e}x'"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(shell_word(value), expected) << value;
  }
}

}  // namespace
}  // namespace fenwold::platform::text
