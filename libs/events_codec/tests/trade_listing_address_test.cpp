/*
 * Pins the text form of a listing address, "kind:key:d tag", which parse splits at the colons
 * without trimming the key. Every refused text gives the same error, so the message does not tell
 * which part was wrong.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_events_codec/trade/listing_address.hpp"

namespace fenwold_events_codec {
namespace {

using trade::decode::FenwoldTradeListingAddress;

// Its 22 characters of 6 bits make 132 bits: 16 bytes and 4 spare bits. A final B would set a
// spare bit, and that ending is refused below.
const std::string D = "AAAAAAAAAAAAAAAAAAAAAA";

TEST(TradeListingAddress, SplitsKindKeyAndDTagUnchanged) {
  const auto address = FenwoldTradeListingAddress::parse("30402:abc:" + D);
  ASSERT_TRUE(address);
  EXPECT_EQ(*address, (FenwoldTradeListingAddress{30402, "abc", D}));

  // One plus sign and leading zeros are allowed in the kind, so "+030402" reads as 30402.
  const auto signed_kind = FenwoldTradeListingAddress::parse("+030402: abc :" + D);
  ASSERT_TRUE(signed_kind);
  EXPECT_EQ(*signed_kind, (FenwoldTradeListingAddress{30402, " abc ", D}));

  // The largest unsigned 32-bit value; one more is refused below.
  EXPECT_TRUE(FenwoldTradeListingAddress::parse("4294967295:abc:" + D));
}

TEST(TradeListingAddress, RefusesEveryMalformedPart) {
  // The last row swaps one character for a space and so keeps the length at 22, which leaves the
  // space itself as the reason for refusal.
  const std::vector<std::string> refused{
      "-1:abc:" + D,
      ":abc:" + D,
      "0:abc:" + D,
      "+:abc:" + D,
      "++1:abc:" + D,
      " 30402:abc:" + D,
      "4294967296:abc:" + D,
      "30402: :" + D,
      "30402::" + D,
      "30402:abc:" + D + ":x",
      "30402:" + D,
      "30402:abc:" + D.substr(1),
      "30402:abc:" + D + "A",
      "30402:abc:AAAAAAAAAAAAAAAAAAAA+A",
      "30402:abc:AAAAAAAAAAAAAAAAAAAA/A",
      "30402:abc:AAAAAAAAAAAAAAAAAAAAAB",
      "30402:abc: " + D.substr(1),
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    const auto address = FenwoldTradeListingAddress::parse(text);
    ASSERT_FALSE(address);
    EXPECT_EQ(address.error().message(), "invalid listing address format");
  }
}

}  // namespace
}  // namespace fenwold_events_codec
