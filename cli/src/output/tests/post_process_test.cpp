/*
 * Pins how rendered text is cleaned line by line: what is trimmed, dropped, reworded or lifted out
 * as a row. Most cases go through post_process, which keeps control characters; the last drives a
 * TextCleaner itself to reach the escaping mode.
 */
#include "output/post_process.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/text/control_escape.hpp"

namespace fenwold::output {
namespace {

// Counts characters, not bytes: each "─" is three bytes in UTF-8, so a rule of 52 is 156 bytes
// long.
std::string rule(std::size_t count) {
  std::string line;
  for (std::size_t i = 0; i < count; ++i) {
    line += "─";
  }
  return line;
}

TEST(PostProcess, CollapsesEmptyLinesAndTrimsLineEnds) {
  // Lines of only white space count as empty, and the carriage return goes with the other trailing
  // white space. The three empty lines after "title" become one; "body" and "last" had none
  // between them and get none.
  const CleanedText cleaned = post_process("\n\n  \ntitle  \n\n\n\nbody\t \r\nlast \n\n \n");
  EXPECT_EQ(cleaned.body, "title\n\nbody\nlast\n");
  EXPECT_TRUE(cleaned.lifted.empty());
}

TEST(PostProcess, ALastLineWithoutLineFeedCounts) {
  EXPECT_EQ(post_process("one\ntwo").body, "one\ntwo\n");
  EXPECT_EQ(post_process("").body, "");
  EXPECT_EQ(post_process("\n \n").body, "");
}

// Lifted lines leave no gap in the body, the value loses its trailing spaces, and a second
// "source: " adds another row instead of replacing the first.
TEST(PostProcess, LiftsSourceLinesAtAnyIndentationInTextOrder) {
  const CleanedText cleaned = post_process(
      "network\n"
      "  source: cli flags · local first\n"
      "workflow source: daemon\n"
      "\tprovenance: explicit_binding  \n"
      "source: second\n"
      "end\n");
  EXPECT_EQ(cleaned.body, "network\nend\n");
  EXPECT_EQ(cleaned.lifted, (std::vector<FieldRow>{
                                {"Source", "cli flags · local first"},
                                {"Workflow source", "daemon"},
                                {"Provenance", "explicit_binding"},
                                {"Source", "second"},
                            }));
}

TEST(PostProcess, RewritesOnlyUnindentedReasonAndActionsLines) {
  const CleanedText cleaned = post_process(
      "reason: relay is down\n"
      "  reason: stays\n"
      "actions\n"
      "  fenwold relay ls\n"
      "  actions\n");
  EXPECT_EQ(cleaned.body,
            "relay is down\n"
            "  reason: stays\n"
            "Next\n"
            "  fenwold relay ls\n"
            "  actions\n");
}

// Trimming takes the space that is part of the prefix, so "source:" no longer matches and stays as
// ordinary text.
TEST(PostProcess, APrefixWithAnEmptyValueLosesItsSpaceAndStays) {
  const CleanedText cleaned = post_process("source: \nreason: \n  provenance: \n");
  EXPECT_EQ(cleaned.body, "source:\nreason:\n  provenance:\n");
  EXPECT_TRUE(cleaned.lifted.empty());
}

TEST(PostProcess, DropsOnlyAnUnindentedRuleOfExactlyFiftyTwo) {
  // The spaces after the rule are trimmed before it is compared, so it still goes.
  EXPECT_EQ(post_process("a\n" + rule(52) + "  \nb\n").body, "a\nb\n");
  const std::string kept[] = {" " + rule(52), rule(51), rule(53)};
  for (const std::string& line : kept) {
    EXPECT_EQ(post_process(line + "\n").body, line + "\n");
  }
}

// A character the terminal must not see is found wherever it sits in a
// long line, and shown as its escape.
TEST(TextCleaner, EscapesAControlCharacterAtEveryPlaceInALine) {
  for (const std::string_view hidden : {"\x01", "\x1b", "\x7f", "\u202e"}) {
    // Runs through 24 so that the character also lands after the last "x".
    for (std::size_t at = 0; at <= 24; ++at) {
      std::string line(24, 'x');
      line.insert(at, hidden);
      std::string escaped;
      platform::text::append_control_escaped(escaped, line, platform::text::LineFeeds::Keep);
      // Guards the comparison below: if the escaper changed nothing, a cleaner that escapes
      // nothing would pass.
      ASSERT_NE(escaped, line);
      TextCleaner cleaner(ControlCharacters::Escape);
      cleaner.add(line + "\n");
      EXPECT_EQ(cleaner.take().body, escaped + "\n") << "at " << at;
    }
  }
}

}  // namespace
}  // namespace fenwold::output
