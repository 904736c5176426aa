#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <fenwold_events/farm.hpp>
#include <fenwold_events/listing.hpp>
#include <fenwold_events/plot.hpp>
#include <fenwold_events/resource_area.hpp>
#include <fenwold_events/trade/listing_parse_error.hpp>
#include <fenwold_events_codec/listing/tags.hpp>
#include <fenwold_events_codec/wire.hpp>

// A listing event's tags and content back into a listing: the reading half
// of the listing tag layout.
namespace fenwold_trade::listing::codec {

// The cleaning rule both sides of the tag layout share: trimmed, and absent
// when empty or "null" in any letter case.
using fenwold_events_codec::listing::tags::clean_value;

// The listing a listing event's parts describe, or the first failure. The
// first "d" tag (a valid d tag, untrimmed), the first "a" tag with a farm
// address (kind 30340; other kinds are skipped), the first "p" tag, and the
// optional "fenwold:resource_area" (30370) and "fenwold:plot" (30350) are
// read first. Content that reads as listing JSON is then taken as the
// record, checked against those tags; any other content is ignored and the
// listing is read from the tags. The event kind is the caller's to check.
//
// Read back from tags, an encoded listing keeps its bins, prices, product
// texts and discounts, but: the primary bin comes first in `bins`; the
// geohash is the one-character prefix (the last "g" tag); the location's
// later parts move up a position when `city` or `region` was absent; a
// listing location of `primary` alone and a product location come back
// exchanged; a quantity label written in the seventh bin item comes back as
// `display_label` (in the fifth item, without a display amount, it comes
// back as the quantity's label); `lat` and `lng` come back absent.
std::expected<fenwold_events::listing::FenwoldListing,
              fenwold_events::trade::FenwoldTradeListingParseError>
listing_from_event_parts(const fenwold_events_codec::wire::TagList& tags,
                         std::string_view content);

// The values listing_from_event_parts reads before the tag pass.
struct ListingIdentity {
  std::string d_tag;  // Must pass the d-tag rule
  fenwold_events::farm::FenwoldFarmRef farm;
  std::string seller_pubkey;  // The "p" value; must be the farm's key
  std::optional<fenwold_events::resource_area::FenwoldResourceAreaRef> resource_area;
  std::optional<fenwold_events::plot::FenwoldPlotRef> plot;
};

// The tag pass: every tag in order by its name (exact, case-sensitive);
// names it does not know, "d", "a", "p", "price", "l" and "L" among them,
// are ignored. Stops at the first failure.
std::expected<fenwold_events::listing::FenwoldListing,
              fenwold_events::trade::FenwoldTradeListingParseError>
listing_from_tags(const fenwold_events_codec::wire::TagList& tags,
                  const ListingIdentity& identity);

}  // namespace fenwold_trade::listing::codec
