#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "fenwold/platform/clock/clock.hpp"

namespace fenwold::commands::order {

// Mixed into every new order id, so two ids made within one nanosecond
// of each other in this process still differ.
inline std::atomic<std::uint64_t> ORDER_COUNTER{0};

// "ord_" and the 22-character unpadded base64url form of 16 bytes: the
// high and low halves of `now`'s nanoseconds since the epoch, big-endian,
// the low half XORed with the counter's value before its increment.
std::string new_order_id(platform::clock::TimePoint now);

// The id from a given nanosecond count and counter value.
std::string order_id_from(unsigned __int128 nanoseconds, std::uint64_t counter);

}  // namespace fenwold::commands::order
