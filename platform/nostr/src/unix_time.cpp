/*
 * Reads the system clock, so the timestamp can jump when that is set.
 */
#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/nostr/event.hpp"

namespace fenwold::platform::nostr {

Timestamp unix_time_now() { return clock::unix_seconds(clock::SystemClock().now()); }

}  // namespace fenwold::platform::nostr
