/*
 * Turns the kind stored in a ClientError into text for people. Most kinds have a fixed sentence,
 * an invalid relay URL shows its stored detail alone, and a failure of all relays puts the detail
 * after a prefix.
 */
#include "fenwold/platform/nostr/client_error.hpp"

#include <fmt/format.h>

namespace fenwold::platform::nostr {

std::string ClientError::message() const {
  switch (kind_) {
    case Kind::NoReadRelay:
      return "no relay is open for reading";
    case Kind::NoWriteRelay:
      return "no relay is open for writing";
    case Kind::Shutdown:
      return "the relay pool has shut down";
    case Kind::InvalidRelayUrl:
      return detail_;
    case Kind::RandomUnavailable:
      return "secure random source is unavailable";
    case Kind::AllRelaysFailed:
      return fmt::format("every relay failed: {}", detail_);
  }
  return {};
}

}  // namespace fenwold::platform::nostr
