/*
 * Splits an address at its first two colons and fills in as much as holds up. The kind is read
 * first and kept even when the rest is rejected, so "30340:ab:" yields the kind 30340 without a
 * key or d tag.
 */
#include "listing_address_value.hpp"

#include <fenwold/platform/text/white_space.hpp>
#include <fenwold_events_codec/d_tag.hpp>

#include "listing_tag_values.hpp"

namespace fenwold_trade::listing::address_value {

AddressValue read_address_value(std::string_view value) {
  AddressValue address;
  const std::size_t first = value.find(':');
  // Without a colon, substr takes the whole text, so a bare number still gives a kind.
  address.kind = tag_values::read_unsigned<std::uint32_t>(value.substr(0, first));
  if (first == std::string_view::npos) {
    return address;
  }
  const std::size_t second = value.find(':', first + 1);
  if (second == std::string_view::npos) {
    return address;
  }
  const std::string_view pubkey = value.substr(first + 1, second - first - 1);
  const std::string_view d_tag = value.substr(second + 1);
  // The key and d tag are set together or not at all.
  if (fenwold::platform::text::is_blank(pubkey) ||
      fenwold::platform::text::is_blank(d_tag) ||
      !fenwold_events_codec::d_tag::is_d_tag_base64url(d_tag)) {
    return address;
  }
  address.pubkey = std::string(pubkey);
  address.d_tag = std::string(d_tag);
  return address;
}

}  // namespace fenwold_trade::listing::address_value
