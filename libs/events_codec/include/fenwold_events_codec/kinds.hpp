#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

// The Nostr event kinds the program reads or writes. Kinds from 30000 up are
// addressable: an address is the kind in decimal, the author's public key and
// the d tag, joined by ":".
namespace fenwold_events_codec::kinds {

inline constexpr std::uint32_t profile_metadata = 0;
inline constexpr std::uint32_t farm = 30340;
inline constexpr std::uint32_t plot = 30350;
// Occurs only inside resource-area addresses; no record is encoded as it.
inline constexpr std::uint32_t resource_area = 30370;
inline constexpr std::uint32_t listing = 30402;
inline constexpr std::uint32_t listing_draft = 30403;

// The kinds a list set may be published as, and no others.
inline constexpr std::array<std::uint32_t, 15> list_sets{
    30000, 30001, 30002, 30003, 30004, 30005, 30006, 30007,
    30015, 30030, 30063, 30267, 31924, 39089, 39092,
};
// The kind the local replica publishes its list sets as.
inline constexpr std::uint32_t replica_list_set = 30001;

// Negotiation, fulfilment and receipt messages of trade.
inline constexpr std::uint32_t trade_order_first = 3422;
inline constexpr std::uint32_t trade_order_last = 3434;
inline constexpr std::uint32_t trade_listing_validate_request = 5321;
inline constexpr std::uint32_t trade_listing_validate_result = 6321;

inline constexpr std::uint32_t job_feedback = 7000;

constexpr bool is_list_set_kind(std::uint32_t kind) {
  return std::ranges::find(list_sets, kind) != list_sets.end();
}

}  // namespace fenwold_events_codec::kinds
