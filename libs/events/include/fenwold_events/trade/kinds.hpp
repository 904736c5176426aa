#pragma once

#include <cstdint>

namespace fenwold_events::kinds {

// True for the kinds trade messages travel in: 3422 to 3434 (negotiation,
// fulfilment and receipt), 5321 and 6321 (listing validation request and
// result).
constexpr bool is_trade_kind(std::uint32_t kind) {
  return (kind >= 3422 && kind <= 3434) || kind == 5321 || kind == 6321;
}

}  // namespace fenwold_events::kinds
