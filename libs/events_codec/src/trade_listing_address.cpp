/*
 * Parses a listing address of the form kind:pubkey:d_tag into its three parts. Failures share one
 * error with a fixed message, so callers learn that the text was refused but not which part was at
 * fault.
 */
#include "fenwold_events_codec/trade/listing_address.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include <fenwold/platform/text/white_space.hpp>

#include "fenwold_events_codec/d_tag.hpp"

namespace fenwold_events_codec::trade::decode {

namespace {

// An optional "+" then ASCII digits only, within 32 bits.
std::optional<std::uint32_t> read_kind(std::string_view text) {
  // std::from_chars does not accept a leading plus, so it is removed first. "+7" reads as 7, while
  // a lone "+" leaves empty text and is refused.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  if (text.empty() || !std::ranges::all_of(text, [](char c) {
        return c >= '0' && c <= '9';
      })) {
    return std::nullopt;
  }
  std::uint32_t kind = 0;
  const auto [end, failure] =
      std::from_chars(text.data(), text.data() + text.size(), kind);
  // Digits alone can still overflow: 4294967296 is one past the 32-bit range and fails here.
  if (failure != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return kind;
}

}  // namespace

std::string FenwoldTradeListingAddressError::message() const {
  return "invalid listing address format";
}

std::expected<FenwoldTradeListingAddress, FenwoldTradeListingAddressError>
FenwoldTradeListingAddress::parse(std::string_view text) {
  const std::size_t first = text.find(':');
  const std::size_t second =
      first == std::string_view::npos ? first : text.find(':', first + 1);
  // Exactly two colons are required. For "7:ab:x" they sit at 1 and 4, giving the parts "7", "ab"
  // and "x".
  if (second == std::string_view::npos ||
      text.find(':', second + 1) != std::string_view::npos) {
    return std::unexpected(FenwoldTradeListingAddressError{});
  }
  const std::optional<std::uint32_t> kind = read_kind(text.substr(0, first));
  const std::string_view pubkey = text.substr(first + 1, second - first - 1);
  const std::string_view d_tag = text.substr(second + 1);
  // Kind 0 is refused although it reads as a number. The pubkey needs to be non-blank and keeps
  // any outer spaces.
  if (!kind || *kind == 0 || fenwold::platform::text::is_blank(pubkey) ||
      !d_tag::is_d_tag_base64url(d_tag)) {
    return std::unexpected(FenwoldTradeListingAddressError{});
  }
  return FenwoldTradeListingAddress{*kind, std::string(pubkey),
                                    std::string(d_tag)};
}

}  // namespace fenwold_events_codec::trade::decode
