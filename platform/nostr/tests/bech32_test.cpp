/*
 * Tests the bech32 decoder and encoder with the BIP-173 examples, with groups chosen for their
 * padding, and with round trips. Refusals are compared by error kind, so a text refused for
 * another reason fails the test too.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/nostr/bech32.hpp"

namespace fenwold::platform::nostr {
namespace {

using Kind = Bech32Error::Kind;

TEST(Bech32, ReadsTheBip173ValidTexts) {
  // The longest text has a 1 inside its prefix, so it reads only if the last 1 is taken as the
  // separator.
  const std::string_view texts[] = {
      "A12UEL5L",
      "a12uel5l",
      "an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedc"
      "haractersbio1tt5tgs",
      "abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw",
      "split1checkupstagehandshakeupstreamerranterredcaperred2y9e3w",
      "?1ezyfcl",
  };
  for (const std::string_view text : texts) {
    EXPECT_TRUE(decode_bech32(text).has_value()) << text;
  }
}

struct Refused {
  std::string_view text;
  Kind kind;
};

TEST(Bech32, RefusesTheBip173InvalidTexts) {
  // The first two literals are split because a hex escape runs on through following hex digits and
  // would swallow the 1. li1dgmt3 has five characters after its separator, fewer than the six of a
  // checksum.
  const Refused cases[] = {
      {"\x20" "1nwldj5", Kind::InvalidCharacter},
      {"\x7f" "1axkwrx", Kind::InvalidCharacter},
      {"pzry9x0s0muk", Kind::MissingSeparator},
      {"1pzry9x0s0muk", Kind::EmptyPrefix},
      {"x1b4n0q5v", Kind::InvalidCharacter},
      {"li1dgmt3", Kind::TooShort},
      {"A1G7SGD8", Kind::InvalidChecksum},
      {"10a06t8", Kind::EmptyPrefix},
      {"1qzzfhee", Kind::EmptyPrefix},
      {"a12UEL5L", Kind::MixedCase},
  };
  for (const Refused& c : cases) {
    const auto decoded = decode_bech32(c.text);
    ASSERT_FALSE(decoded.has_value()) << c.text;
    EXPECT_EQ(decoded.error(), Bech32Error(c.kind)) << c.text;
  }
}

TEST(Bech32, RegroupsIntoBytesOnlyWithShortZeroPadding) {
  // Each text has a valid checksum over the groups named.
  const auto one_byte = decode_bech32("x1lu7rxnn5");  // 31, 28: 0xff
  ASSERT_TRUE(one_byte.has_value());
  // Two groups are ten bits, 11111 11100: the first eight make 0xff and the last two are zero
  // padding.
  ASSERT_EQ(one_byte->data.size(), 1u);
  EXPECT_EQ(one_byte->data.data()[0], 0xff);

  // The groups 31, 31 leave the spare bits 11. The groups 31, 28, 0 leave seven spare bits, all
  // zero but more than the four that padding may have.
  const Refused cases[] = {
      {"x1llssn9at", Kind::InvalidPadding},   // 31, 31: padding bits set
      {"x1luq5uuzzc", Kind::InvalidPadding},  // 31, 28, 0: a whole spare group
  };
  for (const Refused& c : cases) {
    const auto decoded = decode_bech32(c.text);
    ASSERT_FALSE(decoded.has_value()) << c.text;
    EXPECT_EQ(decoded.error(), Bech32Error(c.kind)) << c.text;
  }
}

TEST(Bech32, EncodesAndDecodesEveryLength) {
  std::vector<std::uint8_t> data;
  for (std::uint8_t length = 0; length < 40; ++length) {
    const std::string text = encode_bech32("test", data);
    const auto decoded = decode_bech32(text);
    ASSERT_TRUE(decoded.has_value()) << text;
    EXPECT_EQ(decoded->prefix, "test");
    EXPECT_EQ(std::vector<std::uint8_t>(decoded->data.span().begin(),
                                        decoded->data.span().end()),
              data);
    // Appended after the checks, so each pass tests exactly `length` bytes, starting with none.
    // The cast wraps large values: at length 7, 270 becomes 14.
    data.push_back(static_cast<std::uint8_t>(length * 37 + 11));
  }
}

}  // namespace
}  // namespace fenwold::platform::nostr
