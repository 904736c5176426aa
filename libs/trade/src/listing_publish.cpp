/*
 * Checks that a listing could be published by a given seller by encoding it and decoding it again.
 * The encoded parts are wrapped in a provisional event that goes through validate_listing_event,
 * the same check a finished event gets. A failure in either step comes back as InvalidContract
 * carrying the inner message.
 */
#include "fenwold_trade/listing/publish.hpp"

#include <fmt/format.h>

#include <fenwold_events_codec/kinds.hpp>
#include <fenwold_events_codec/listing/encode.hpp>

namespace fenwold_trade::listing::publish {

namespace {

// std::visit needs an overload here for each alternative of the error, so a new alternative must
// get its own text.
struct PublishErrorText {
  std::string operator()(const publish_error::InvalidKind&) const {
    return fmt::format("listing kind must be {} or {}", fenwold_events_codec::kinds::listing,
                       fenwold_events_codec::kinds::listing_draft);
  }
  std::string operator()(const publish_error::InvalidContract& e) const {
    return fmt::format("invalid listing contract: {}", e.reason);
  }
};

std::unexpected<FenwoldTradeListingPublishError> invalid_contract(std::string reason) {
  return std::unexpected(FenwoldTradeListingPublishError(
      FenwoldTradeListingPublishError::InvalidContract{std::move(reason)}));
}

}  // namespace

std::string FenwoldTradeListingPublishError::message() const {
  return std::visit(PublishErrorText{}, static_cast<const variant&>(*this));
}

std::expected<validation::FenwoldTradeListing, FenwoldTradeListingPublishError>
validate_listing_for_seller(fenwold_events::listing::FenwoldListing listing,
                            std::string_view seller_pubkey, std::uint32_t kind) {
  auto parts = fenwold_events_codec::listing::encode::to_wire_parts_with_kind(listing, kind);
  if (!parts) {
    return invalid_contract(parts.error().message());
  }
  // validate_listing_event reads the kind, author, tags and content, so the remaining fields are
  // left empty or zero. The seller becomes the author, which makes a listing whose farm has
  // another pubkey fail.
  const fenwold_events::FenwoldNostrEvent event{"",
                                                std::string(seller_pubkey),
                                                0,
                                                parts->kind,
                                                std::move(parts->tags),
                                                std::move(parts->content),
                                                ""};
  auto validated = validation::validate_listing_event(event);
  if (!validated) {
    return invalid_contract(validated.error().message());
  }
  return std::move(*validated);
}

}  // namespace fenwold_trade::listing::publish
