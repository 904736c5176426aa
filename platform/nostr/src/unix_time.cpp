#include <chrono>

#include "fenwold/platform/nostr/event.hpp"

namespace fenwold::platform::nostr {

Timestamp unix_time_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  return seconds.count() < 0 ? 0 : static_cast<Timestamp>(seconds.count());
}

}  // namespace fenwold::platform::nostr
