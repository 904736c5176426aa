#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include <fenwold_events/listing.hpp>

#include "fenwold_trade/listing/validation.hpp"

// The check a seller runs on its own listing before publishing it.
namespace fenwold_trade::listing::publish {

namespace publish_error {
struct InvalidKind {
  friend bool operator==(const InvalidKind&, const InvalidKind&) = default;
};
struct InvalidContract {
  std::string reason;  // The encoder's or the validation's message
  friend bool operator==(const InvalidContract&, const InvalidContract&) = default;
};
}  // namespace publish_error

class FenwoldTradeListingPublishError
    : public std::variant<publish_error::InvalidKind, publish_error::InvalidContract> {
 public:
  using InvalidKind = publish_error::InvalidKind;
  using InvalidContract = publish_error::InvalidContract;
  using variant::variant;

  // "listing kind must be 30402 or 30403" or "invalid listing contract: {}".
  std::string message() const;

  friend bool operator==(const FenwoldTradeListingPublishError&,
                         const FenwoldTradeListingPublishError&) = default;
};

// Encodes `listing` as an event of `kind` authored by `seller_pubkey` and
// runs validate_listing_event on it. Every failure, a kind the encoder
// refuses included, is InvalidContract with the encoder's or the rule's
// message.
std::expected<validation::FenwoldTradeListing, FenwoldTradeListingPublishError>
validate_listing_for_seller(fenwold_events::listing::FenwoldListing listing,
                            std::string_view seller_pubkey, std::uint32_t kind);

}  // namespace fenwold_trade::listing::publish
