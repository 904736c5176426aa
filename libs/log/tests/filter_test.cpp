/*
 * Checks the filter through its public calls: one table pairs directive texts with a record and
 * the expected answer, and a second test covers pieces that cannot be read. Each row parses its
 * own filter, so rows do not affect each other.
 */
#include "fenwold_log/filter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fenwold_log {
namespace {

struct FilterCase {
  std::string directives;
  Level level;
  std::string target;
  bool enabled;
};

TEST(Filter, TheMostSpecificMatchingDirectiveDecides) {
  // In "fenwold_log=off,trace" the longer prefix wins although "trace" comes later; with empty
  // text only Error passes.
  const FilterCase cases[] = {
      {"info", Level::Info, "fenwold_log::init", true},
      {"info", Level::Debug, "fenwold_log::init", false},
      {"warn", Level::Info, "fenwold_log::init", false},
      {"warn", Level::Error, "anything", true},
      {"INFO", Level::Info, "x", true},
      {"off", Level::Error, "x", false},
      {"warn,fenwold_log=debug", Level::Debug, "fenwold_log::init", true},
      {"warn,fenwold_log=debug", Level::Debug, "fenwold_cli", false},
      {"fenwold_log=off,trace", Level::Error, "fenwold_log::init", false},
      {"fenwold_log=trace,fenwold_log::init=error", Level::Info, "fenwold_log::init", false},
      {"fenwold_log", Level::Trace, "fenwold_log::x", true},
      {"info,info=debug", Level::Debug, "information", true},
      {"", Level::Error, "x", true},
      {"", Level::Warn, "x", false},
      {" debug , ", Level::Debug, "x", true},
  };
  for (const FilterCase& c : cases) {
    EXPECT_EQ(Filter::parse(c.directives).enabled(c.level, c.target), c.enabled)
        << '"' << c.directives << "\" " << to_text(c.level) << ' ' << c.target;
  }
}

TEST(Filter, SkipsDirectivesItCannotRead) {
  // An unknown level, an empty target, a space and brackets each set a piece aside, in text order.
  const Filter filter = Filter::parse("info,a=loud,=warn,b c,[span]=debug");
  EXPECT_EQ(filter.ignored(), (std::vector<std::string>{"a=loud", "=warn", "b c", "[span]=debug"}));
  // The rejected "a=loud" leaves "info" in charge of target "a".
  EXPECT_TRUE(filter.enabled(Level::Info, "a"));
  EXPECT_FALSE(filter.enabled(Level::Debug, "a"));
}

}  // namespace
}  // namespace fenwold_log
