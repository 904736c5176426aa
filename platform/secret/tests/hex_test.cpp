/*
 * Checks hex encoding and decoding against the same four bytes, which include a leading zero and
 * the top value 0xff.
 */
#include "fenwold/platform/secret/hex.hpp"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace fenwold::platform::secret {
namespace {

TEST(Hex, WritesLowerCaseDigitsTwoAByte) {
  const std::array<std::uint8_t, 4> bytes{0x00, 0x7f, 0xab, 0xff};
  EXPECT_EQ(to_hex(bytes), "007fabff");
  EXPECT_EQ(to_hex({}), "");

  std::array<std::uint8_t, 8> out{};
  write_hex(bytes, out);
  EXPECT_EQ(std::string(out.begin(), out.end()), "007fabff");
}

TEST(Hex, DecodesEitherLetterCase) {
  for (const std::string text : {"007fabff", "007FABFF", "007fAbFf"}) {
    std::array<std::uint8_t, 4> out{};
    EXPECT_TRUE(decode_hex(text, out)) << text;
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0x00, 0x7f, 0xab, 0xff})) << text;
  }
}

TEST(Hex, RejectsAnythingButExactlyTheDigitsAndLeavesZeros) {
  // Four cases have the wrong length; "007fabfg", the one with a NUL and "0x7fabff" have the right
  // eight characters and fail on their content. The explicit length 8 keeps the text after the
  // NUL.
  const std::string cases[] = {
      "007fab",      // too short
      "007fabff00",  // too long
      "007fabf",     // odd count
      "007fabfg",    // not a digit
      "007f ab f",   // a space
      std::string("007f\0bff", 8),
      "0x7fabff",
  };
  for (const std::string& text : cases) {
    // Starts non-zero, so the zeros expected below must come from the failed call.
    std::array<std::uint8_t, 4> out{1, 2, 3, 4};
    EXPECT_FALSE(decode_hex(text, out)) << text;
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{})) << text;
  }
}

}  // namespace
}  // namespace fenwold::platform::secret
