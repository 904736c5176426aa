/*
 * Tests the d-tag rule and the two functions that produce d-tags. The acceptance table fixes
 * length, alphabet and final character, and the producing functions are compared with known texts.
 * Some of their results are fed back into the check, so that producer and rule agree.
 */
#include "fenwold_events_codec/d_tag.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fenwold_events_codec::d_tag {
namespace {

struct DTagCase {
  std::string text;
  bool valid;
};

// One character short of a d-tag, so a case can vary the final character alone.
const std::string a21(21, 'A');

// Sixteen bytes are 128 bits, while 22 characters of 6 bits carry 132. The four spare bits must be
// zero, which leaves A, Q, g and w as possible endings.
TEST(DTag, AcceptsExactlyUnpaddedBase64urlOfSixteenBytes) {
  const DTagCase cases[] = {
      {std::string(22, 'A'), true},
      {"Zm9vYmFyYmF6cXV4MTIzNA", true},
      {"AAECAwQFBgcICQoLDA0ODw", true},
      {"_____________________w", true},
      {"-a-Z_0_9-a-Z_0_9-a-Z-g", true},
      // The last character carries two bits and four zero bits.
      {a21 + "Q", true},
      {a21 + "g", true},
      {a21 + "w", true},
      {a21 + "B", false},
      {a21 + "x", false},
      {a21 + "0", false},
      {a21 + "-", false},
      {a21 + "_", false},
      // Length is exact.
      {"", false},
      {a21, false},
      {a21 + "AA", false},
      // Only the URL-safe alphabet, nothing trimmed.
      {"AAAAAAAAAA+AAAAAAAAAAA", false},
      {"AAAAAAAAAA/AAAAAAAAAAA", false},
      {"AAAAAAAAAAAAAAAAAAAA=A", false},
      {" " + a21, false},
      {std::string(22, 'A') + " ", false},
      {" " + std::string(22, 'A'), false},
      {std::string(20, 'A') + "\t" + "A", false},
      // 22 bytes, one character outside ASCII.
      {std::string(10, 'A') + "\xC3\xA9" + std::string(10, 'A'), false},
  };
  for (const DTagCase& c : cases) {
    EXPECT_EQ(is_d_tag_base64url(c.text), c.valid)
        << testing::PrintToString(c.text);
  }
}

TEST(DTagFromBytes, IsTheUnpaddedBase64urlForm) {
  std::array<std::uint8_t, 16> counting{};
  for (std::size_t at = 0; at < counting.size(); ++at) counting[at] = static_cast<std::uint8_t>(at);
  EXPECT_EQ(d_tag_from_bytes(counting), "AAECAwQFBgcICQoLDA0ODw");
  std::array<std::uint8_t, 16> full{};
  // With every bit set, the last character holds 11 followed by four zero bits: 110000 is 48,
  // which is "w".
  full.fill(0xff);
  EXPECT_EQ(d_tag_from_bytes(full), "_____________________w");
  EXPECT_TRUE(is_d_tag_base64url(d_tag_from_bytes(full)));
}

TEST(DTagFromTime, PutsTheTimeFirstAndMixesTheCounterIntoItsLowHalf) {
  EXPECT_EQ(d_tag_from_time(0, 0), "AAAAAAAAAAAAAAAAAAAAAA");
  // A counter of 1 sets the lowest bit, so the last character is 010000, or 16, which is "Q".
  EXPECT_EQ(d_tag_from_time(0, 1), "AAAAAAAAAAAAAAAAAAAAAQ");
  const unsigned __int128 high_bit = static_cast<unsigned __int128>(1) << 127;
  EXPECT_EQ(d_tag_from_time(high_bit, 0), "gAAAAAAAAAAAAAAAAAAAAA");
  // The cast precedes the multiplication so that it runs in 128 bits; as plain int the product
  // would overflow.
  const unsigned __int128 instant = static_cast<unsigned __int128>(1700000000) * 1000000000;
  EXPECT_NE(d_tag_from_time(instant, 0), d_tag_from_time(instant, 1));
  EXPECT_TRUE(is_d_tag_base64url(d_tag_from_time(instant, 7)));
}

}  // namespace
}  // namespace fenwold_events_codec::d_tag
