/*
 * Checks where excerpts are cut, where the marked column lands in the shown text and how much room
 * is left for a marker. The lines are built from repeating digits, so a window that is off by one
 * shows different text. The expected values assume a width of 120 characters.
 */
#include "fenwold/platform/text/excerpt.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fenwold::platform::text {
namespace {

// Characters 0 to `count` - 1, each the last digit of its index.
std::string digits(std::size_t count) {
  std::string line;
  for (std::size_t index = 0; index < count; ++index) {
    line += static_cast<char>('0' + index % 10);
  }
  return line;
}

TEST(ExcerptAround, ShowsALineOfNormalLengthWhole) {
  const std::string line = digits(excerpt_width);
  // Column 120 is just past the last character and leaves no room.
  for (const std::size_t column : {0u, 60u, 119u, 120u}) {
    const Excerpt shown = excerpt_around(line, column);
    EXPECT_EQ(shown.text, line);
    EXPECT_EQ(shown.column, column);
    EXPECT_EQ(shown.marked_room, excerpt_width - column);
  }
}

TEST(ExcerptAround, CutsALongLineAroundTheColumn) {
  const std::string line = digits(300);
  struct Case {
    std::size_t column;
    std::string text;
    std::size_t shown_column;
    std::size_t marked_room;
  };
  // Column 150 starts the window at 90, so it shows at 60 + 1 and leaves 60. Columns 299 and 300
  // both start at 180, the last possible window.
  const Case cases[] = {
      {0, digits(120) + "…", 0, 120},
      {150, "…" + line.substr(90, 120) + "…", 61, 60},
      {299, "…" + line.substr(180), 120, 1},
      {300, "…" + line.substr(180), 121, 0},
  };
  for (const Case& c : cases) {
    const Excerpt shown = excerpt_around(line, c.column);
    EXPECT_EQ(shown.text, c.text) << c.column;
    EXPECT_EQ(shown.column, c.shown_column) << c.column;
    EXPECT_EQ(shown.marked_room, c.marked_room) << c.column;
  }
}

TEST(ExcerptAround, CountsCharactersNotBytes) {
  std::string line;
  for (int index = 0; index < 200; ++index) {
    line += "é";
  }
  const Excerpt shown = excerpt_around(line, 100);
  // The window starts at character 100 - 60 = 40, and each é takes two bytes, hence the doubled
  // offsets.
  EXPECT_EQ(shown.text, "…" + line.substr(2 * 40, 2 * 120) + "…");
  EXPECT_EQ(shown.column, 61u);
}

TEST(ExcerptStart, KeepsTheFirstCharactersOfALongText) {
  EXPECT_EQ(excerpt_start(""), "");
  EXPECT_EQ(excerpt_start(digits(120)), digits(120));
  EXPECT_EQ(excerpt_start(digits(121)), digits(120) + "…");
  EXPECT_EQ(excerpt_start(std::string(1 << 20, 'x')), std::string(120, 'x') + "…");
}

}  // namespace
}  // namespace fenwold::platform::text
