/*
 * Checks that fields fill holes in order, including when the counts of fields and holes differ.
 */
#include "fenwold/platform/text/placeholders.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fenwold::platform::text {
namespace {

TEST(FillPlaceholders, PutsEachFieldIntoItsHoleInOrder) {
  // A field holding "{}" must not be filled again, and a hole without a field turns into nothing.
  const struct {
    std::string_view pattern;
    std::vector<std::string> fields;
    std::string filled;
  } cases[] = {
      {"stop pid {}: {}", {"42", "gone"}, "stop pid 42: gone"},
      {"{}", {"whole"}, "whole"},
      {"no holes", {"unused"}, "no holes"},
      {"`{}` and `{}`", {"{}", "b"}, "`{}` and `b`"},
      {"missing {} and {}", {"one"}, "missing one and "},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(fill_placeholders(row.pattern, row.fields), row.filled);
  }
}

}  // namespace
}  // namespace fenwold::platform::text
