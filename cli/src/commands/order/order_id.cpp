/*
 * Builds order ids from a time and a process-wide counter.
 */
#include "commands/order/order_id.hpp"

#include "fenwold_events_codec/d_tag.hpp"

namespace fenwold::commands::order {

std::string order_id_from(unsigned __int128 nanoseconds, std::uint64_t counter) {
  return "ord_" + fenwold_events_codec::d_tag::d_tag_from_time(nanoseconds, counter);
}

std::string new_order_id(platform::clock::TimePoint now) {
  // The increment is atomic, so concurrent callers each take a different counter value.
  return order_id_from(platform::clock::unix_nanoseconds(now), ORDER_COUNTER.fetch_add(1));
}

}  // namespace fenwold::commands::order
