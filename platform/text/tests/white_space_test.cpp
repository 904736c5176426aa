/*
 * Checks white-space recognition and trimming on single code points, mixed runs and invalid bytes.
 * The code points are listed one by one, so they test the range table without repeating its form.
 * Each goes through the encoder into a short text, which is then trimmed from either side and from
 * both. Later tables cover input that the encoder would not produce, and the last tests cover what
 * the trimmed results point to or hold.
 */
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold/platform/text/utf8.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace fenwold::platform::text {
namespace {

using namespace std::string_view_literals;

constexpr char32_t white_space_code_points[] = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0,
    0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
    0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
    0x3000,
};

// Neighbours of the white-space ranges, and characters often taken for
// white space that do not have the property (zero-width space, Mongolian
// vowel separator, word joiner, byte-order mark).
constexpr char32_t near_miss_code_points[] = {
    0x0000, 0x0008, 0x000E, 0x001F, 0x0021, 0x0084, 0x0086, 0x009F,
    0x00A1, 0x167F, 0x1681, 0x180E, 0x1FFF, 0x200B, 0x200C, 0x200D,
    0x2027, 0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001,
    0xFEFF, 0x10FFFF,
};

// The texts are built from code points by the encoder, which its own test
// checks.
std::string encode(char32_t code_point) {
  std::string bytes;
  append_utf8(bytes, code_point);
  return bytes;
}

// Names the code point in failure messages, where the character itself would be invisible.
std::string label(char32_t code_point) {
  return fmt::format("U+{:04X}", static_cast<std::uint32_t>(code_point));
}

TEST(WhiteSpace, EveryWhiteSpaceCodePointIsTrimmedFromBothEnds) {
  for (const char32_t code_point : white_space_code_points) {
    const std::string space = encode(code_point);
    // The same character stands on both sides, so each one-sided trim must leave the other copy in
    // place.
    const std::string text = space + "eggs" + space;
    EXPECT_TRUE(is_white_space(code_point)) << label(code_point);
    EXPECT_EQ(trim_white_space(text), "eggs") << label(code_point);
    EXPECT_EQ(trim_start_white_space(text), "eggs" + space);
    EXPECT_EQ(trim_end_white_space(text), space + "eggs");
    // Two copies make the trimming loop run more than once.
    EXPECT_TRUE(is_blank(space + space)) << label(code_point);
  }
}

TEST(WhiteSpace, NearMissesAreKept) {
  for (const char32_t code_point : near_miss_code_points) {
    const std::string other = encode(code_point);
    // The outer spaces must go while the near miss inside them stays, which shows that trimming
    // ran and then stopped in the right place.
    const std::string text = " " + other + "eggs" + other + " ";
    EXPECT_FALSE(is_white_space(code_point)) << label(code_point);
    EXPECT_EQ(trim_white_space(text), other + "eggs" + other)
        << label(code_point);
    EXPECT_FALSE(is_blank(other)) << label(code_point);
  }
}

// Holds the expected result of each trim for one text, so that a one-sided trim reaching too far
// is caught.
struct TrimCase {
  std::string_view text;
  std::string_view start_trimmed;
  std::string_view end_trimmed;
  std::string_view trimmed;
};

TEST(WhiteSpace, TrimsRunsOfMixedWhiteSpaceAndStopsAtInvalidBytes) {
  // E3 80 is U+3000 without its last byte, and A0 is the final byte of U+00A0 without its lead.
  // The row with four 0x80 bytes uses up the whole look-back without finding a lead byte, so the
  // space before them stays.
  const TrimCase cases[] = {
      {"", "", "", ""},
      {"eggs", "eggs", "eggs", "eggs"},
      {" \t\r\n", "", "", ""},
      {"\xE3\x80\x80 \xC2\xA0", "", "", ""},
      {"  free range eggs\t", "free range eggs\t", "  free range eggs",
       "free range eggs"},
      {"\xE2\x80\xA8" "a b" "\xE2\x80\x89", "a b\xE2\x80\x89",
       "\xE2\x80\xA8" "a b", "a b"},
      // Invalid bytes are not white space, even where they look like a
      // white-space sequence cut short.
      {" \xFF ", "\xFF ", " \xFF", "\xFF"},
      {" \x80", "\x80", " \x80", "\x80"},
      {"\xE3\x80 x", "\xE3\x80 x", "\xE3\x80 x", "\xE3\x80 x"},
      {"x \xA0", "x \xA0", "x \xA0", "x \xA0"},
      {"x \x80\x80\x80\x80", "x \x80\x80\x80\x80", "x \x80\x80\x80\x80",
       "x \x80\x80\x80\x80"},
      // A white-space character right after an invalid byte is still trimmed.
      {"\xFF\xC2\x85", "\xFF\xC2\x85", "\xFF", "\xFF"},
  };
  for (const TrimCase& c : cases) {
    EXPECT_EQ(trim_start_white_space(c.text), c.start_trimmed)
        << testing::PrintToString(c.text);
    EXPECT_EQ(trim_end_white_space(c.text), c.end_trimmed)
        << testing::PrintToString(c.text);
    EXPECT_EQ(trim_white_space(c.text), c.trimmed)
        << testing::PrintToString(c.text);
    // A text is blank exactly when trimming both ends leaves nothing.
    EXPECT_EQ(is_blank(c.text), c.trimmed.empty())
        << testing::PrintToString(c.text);
  }
}

TEST(WhiteSpace, TrimmedViewsPointIntoTheGivenText) {
  constexpr std::string_view text = "\t eggs \n";
  const std::string_view trimmed = trim_white_space(text);
  // The tab and the space before "eggs" are two bytes, so an unchanged base pointer plus 2 proves
  // that nothing was copied.
  EXPECT_EQ(trimmed.data(), text.data() + 2);
  EXPECT_EQ(trimmed.size(), 4u);
}

// An empty optional means that nothing was left after trimming, so no row expects an empty string.
struct NonEmptyCase {
  std::string_view text;
  std::optional<std::string> kept;
};

TEST(WhiteSpace, NonEmptyKeepsTheTrimmedTextOrNothing) {
  const NonEmptyCase cases[] = {
      {"", std::nullopt},
      {" \t\r\n", std::nullopt},
      {"\xE3\x80\x80\xC2\xA0", std::nullopt},
      {"eggs", "eggs"},
      {"  free range eggs\t", "free range eggs"},
      {"\xE2\x80\xA8" "a b" "\xE2\x80\x89", "a b"},
      // An invalid byte is text, never white space.
      {" \xFF ", "\xFF"},
  };
  for (const NonEmptyCase& c : cases) {
    // Comparing optionals checks both whether there is a value and what it is.
    EXPECT_EQ(non_empty(c.text), c.kept) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace fenwold::platform::text
