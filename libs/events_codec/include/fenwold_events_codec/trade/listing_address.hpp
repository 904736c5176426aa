#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace fenwold_events_codec::trade::decode {

// Every way a listing address can be wrong.
class FenwoldTradeListingAddressError {
 public:
  // "invalid listing address format".
  std::string message() const;

  friend bool operator==(const FenwoldTradeListingAddressError&,
                         const FenwoldTradeListingAddressError&) = default;
};

// The address of a listing: "{kind}:{seller pubkey}:{d tag}".
struct FenwoldTradeListingAddress {
  std::uint32_t kind = 0;     // Never 0; not limited to listing kinds
  std::string seller_pubkey;  // As written, untrimmed
  std::string d_tag;          // As written; passes the d-tag rule

  // Splits `text` at its two ":" (exactly two). The kind is an optional
  // "+" and ASCII digits up to 4294967295, not 0, nothing else (no white
  // space); the public key must not be blank; the d tag must pass the d-tag
  // rule untrimmed.
  static std::expected<FenwoldTradeListingAddress, FenwoldTradeListingAddressError>
  parse(std::string_view text);

  friend bool operator==(const FenwoldTradeListingAddress&,
                         const FenwoldTradeListingAddress&) = default;
};

}  // namespace fenwold_events_codec::trade::decode
