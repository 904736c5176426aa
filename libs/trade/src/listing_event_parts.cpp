/*
 * Turns an event's tags and content into a listing. The identifying tags are read first into a
 * ListingIdentity, and a failure there ends the decoding whatever the content holds. Content that
 * parses as listing JSON then supplies the listing, with the identity filling its gaps or
 * contradicting it. Otherwise listing_from_tags builds the listing from the tags and the same
 * identity. Failures travel up as returned parse errors.
 */
#include <fenwold/platform/json/json.hpp>
#include <fenwold/platform/text/white_space.hpp>
#include <fenwold_events_codec/d_tag.hpp>
#include <fenwold_events_codec/kinds.hpp>
#include <fenwold_events_codec/wire.hpp>
#include <fenwold_trade/listing/codec.hpp>

#include "fenwold/platform/result/try.hpp"
#include "listing_address_value.hpp"
#include "listing_tag_values.hpp"

namespace fenwold_trade::listing::codec {

namespace {

using namespace tag_values;
using fenwold::platform::text::is_blank;
using fenwold_events_codec::wire::Tag;
using fenwold_events_codec::wire::TagList;
using fenwold_events_codec::wire::first_tag_named;
namespace kinds = fenwold_events_codec::kinds;
namespace records = fenwold_events::listing;

Parsed<std::string> read_d_tag(const TagList& tags) {
  const Tag* tag = first_tag_named(tags, "d");
  if (tag == nullptr) {
    return missing_tag("d");
  }
  // The size test must come first, since a tag holding just its name has no item 1 to look at.
  if (tag->size() < 2 || is_blank((*tag)[1]) ||
      !fenwold_events_codec::d_tag::is_d_tag_base64url((*tag)[1])) {
    return invalid_tag("d");
  }
  return (*tag)[1];
}

// The first "a" tag holding a farm address; addresses of other kinds are
// passed over.
Parsed<fenwold_events::farm::FenwoldFarmRef> read_farm(const TagList& tags) {
  for (const Tag& tag : tags) {
    if (tag.empty() || tag.front() != "a") {
      continue;
    }
    if (tag.size() < 2) {
      return invalid_tag("a");
    }
    const address_value::AddressValue address =
        address_value::read_address_value(tag[1]);
    // An address without a readable kind fails the whole read, even when a later "a" tag names a
    // farm; a readable address of another kind is merely skipped.
    if (!address.kind) {
      return invalid_tag("a");
    }
    if (*address.kind != kinds::farm) {
      continue;
    }
    // Both halves are dereferenced below after testing pubkey alone, so read_address_value has to
    // set d_tag whenever it sets pubkey.
    if (!address.pubkey) {
      return invalid_tag("a");
    }
    return fenwold_events::farm::FenwoldFarmRef{*address.pubkey, *address.d_tag};
  }
  return missing_tag("a");
}

Parsed<std::string> read_seller(const TagList& tags) {
  const Tag* tag = first_tag_named(tags, "p");
  if (tag == nullptr) {
    return missing_tag("p");
  }
  // Text that is not blank passes here; the comparison with the farm's pubkey comes later, in
  // reconcile_content or listing_from_tags.
  if (tag->size() < 2 || is_blank((*tag)[1])) {
    return invalid_tag("p");
  }
  return (*tag)[1];
}

// The optional reference in the first tag named `name`: it must hold a
// valid address of `kind`.
template <class Ref>
Parsed<std::optional<Ref>> read_reference(const TagList& tags, std::string_view name,
                                          std::uint32_t kind) {
  const Tag* tag = first_tag_named(tags, name);
  if (tag == nullptr) {
    // Absence is a success holding no value, which keeps it apart from a tag that is present but
    // malformed.
    return std::nullopt;
  }
  if (tag->size() < 2) {
    return invalid_tag(name);
  }
  const address_value::AddressValue address = address_value::read_address_value((*tag)[1]);
  // An absent kind compares unequal to a number, so the first test also refuses an address whose
  // kind could not be read.
  if (address.kind != kind || !address.pubkey) {
    return invalid_tag(name);
  }
  return Ref{*address.pubkey, *address.d_tag};
}

template <class Ref>
bool same_reference(const Ref& left, const Ref& right) {
  return left.pubkey == right.pubkey && left.d_tag == right.d_tag;
}

// A reference the tags name must match the record's, or fills it in.
template <class Ref>
Parsed<void> reconcile_reference(std::optional<Ref>& recorded,
                                 const std::optional<Ref>& tagged,
                                 std::string_view name) {
  // With no tag to compare, the recorded reference stands as it is.
  if (!tagged) {
    return {};
  }
  if (!recorded) {
    recorded = tagged;
    return {};
  }
  if (!same_reference(*recorded, *tagged)) {
    return invalid_tag(name);
  }
  return {};
}

// Listing JSON in the content, checked against the identifying tags.
Parsed<records::FenwoldListing> reconcile_content(records::FenwoldListing listing,
                                                  const ListingIdentity& identity) {
  if (is_blank(listing.d_tag)) {
    listing.d_tag = identity.d_tag;
  } else if (listing.d_tag != identity.d_tag) {
    return invalid_tag("d");
  }
  // A farm with either half blank is replaced as a whole, so a pubkey from the record is never
  // paired with a d tag from the tags.
  if (is_blank(listing.farm.pubkey) || is_blank(listing.farm.d_tag)) {
    listing.farm = identity.farm;
  } else if (!same_reference(listing.farm, identity.farm)) {
    return invalid_tag("a");
  }
  // The farm equals identity.farm by now, so this holds the "a" and "p" tags to one pubkey.
  if (listing.farm.pubkey != identity.seller_pubkey) {
    return invalid_tag("p");
  }
  if (auto area = reconcile_reference(listing.resource_area, identity.resource_area,
                                      "fenwold:resource_area");
      !area) {
    return std::unexpected(std::move(area).error());
  }
  if (auto plot = reconcile_reference(listing.plot, identity.plot, "fenwold:plot");
      !plot) {
    return std::unexpected(std::move(plot).error());
  }
  return listing;
}

Parsed<ListingIdentity> read_identity(const TagList& tags) {
  // The order of these reads decides which error is reported when several tags are bad: "d", farm,
  // seller, resource area, then plot.
  auto d_tag = read_d_tag(tags);
  FENWOLD_TRY(d_tag);
  auto farm = read_farm(tags);
  FENWOLD_TRY(farm);
  auto seller = read_seller(tags);
  FENWOLD_TRY(seller);
  auto area = read_reference<fenwold_events::resource_area::FenwoldResourceAreaRef>(
      tags, "fenwold:resource_area", kinds::resource_area);
  FENWOLD_TRY(area);
  auto plot = read_reference<fenwold_events::plot::FenwoldPlotRef>(tags, "fenwold:plot",
                                                                   kinds::plot);
  FENWOLD_TRY(plot);
  return ListingIdentity{std::move(*d_tag), std::move(*farm), std::move(*seller),
                         std::move(*area), std::move(*plot)};
}

}  // namespace

std::expected<records::FenwoldListing, fenwold_events::trade::FenwoldTradeListingParseError>
listing_from_event_parts(const TagList& tags, std::string_view content) {
  auto identity = read_identity(tags);
  FENWOLD_TRY(identity);
  if (!is_blank(content)) {
    // Content that is not listing JSON, such as the encoder's heading and
    // summary, leaves the tags to speak.
    if (auto recorded = fenwold::platform::json::from_json<records::FenwoldListing>(content)) {
      // Once the content parses as a listing, a disagreement with the tags is an error and does
      // not fall back to the tags. Descriptive tags such as "title" are not consulted on this
      // path.
      return reconcile_content(std::move(*recorded), *identity);
    }
  }
  return listing_from_tags(tags, *identity);
}

}  // namespace fenwold_trade::listing::codec
