/*
 * Turns a listing into the kind, content and tags of a wire event. It accepts the listing and
 * listing draft kinds, leaves validation and tags to listing_tags_with_options, and builds the
 * content from the product's title and summary once the tags have succeeded.
 */
#include <fenwold/platform/text/white_space.hpp>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/kinds.hpp"
#include "fenwold_events_codec/listing/encode.hpp"
#include "fenwold_events_codec/listing/tags.hpp"

namespace fenwold_events_codec::listing::encode {

using error::EventEncodeError;
using fenwold::platform::text::trim_white_space;
using fenwold_events::listing::FenwoldListingProduct;

namespace {

// Trimmed only: a summary "null" is still shown.
std::string listing_content(const FenwoldListingProduct& product) {
  const std::string_view title = trim_white_space(product.title);
  const std::string_view summary =
      product.summary ? trim_white_space(*product.summary) : std::string_view();
  // Without a title the summary stands alone, with no heading. Title "Eggs" and summary "Fresh"
  // give "# Eggs", an empty line and "Fresh"; when both are blank the content is empty.
  if (title.empty()) {
    return std::string(summary);
  }
  std::string content = "# " + std::string(title);
  if (!summary.empty()) {
    content += "\n\n";
    content += summary;
  }
  return content;
}

}  // namespace

std::expected<wire::WireEventParts, EventEncodeError> to_wire_parts_with_kind(
    const fenwold_events::listing::FenwoldListing& listing,
    std::uint32_t kind) {
  if (kind != kinds::listing && kind != kinds::listing_draft) {
    return std::unexpected(EventEncodeError::InvalidKind{kind});
  }
  auto tags =
      tags::listing_tags_with_options(listing, tags::ListingTagOptions{});
  FENWOLD_TRY(tags);
  return wire::WireEventParts{kind, listing_content(listing.product),
                              std::move(*tags)};
}

}  // namespace fenwold_events_codec::listing::encode
