#pragma once

#include <string>

namespace fenwold::platform::nostr {

// Why the relay pool could not do what it was asked.
class ClientError {
 public:
  enum class Kind {
    NoReadRelay,        // "no relay is open for reading"
    NoWriteRelay,       // "no relay is open for writing"
    Shutdown,           // "the relay pool has shut down"
    InvalidRelayUrl,    // the URL's message
    RandomUnavailable,  // "secure random source is unavailable"
    AllRelaysFailed,    // "every relay failed: {detail}"
  };

  static ClientError no_read_relay() { return ClientError(Kind::NoReadRelay, {}); }
  static ClientError no_write_relay() { return ClientError(Kind::NoWriteRelay, {}); }
  static ClientError shutdown() { return ClientError(Kind::Shutdown, {}); }
  static ClientError invalid_relay_url(std::string message) {
    return ClientError(Kind::InvalidRelayUrl, std::move(message));
  }
  static ClientError random_unavailable() {
    return ClientError(Kind::RandomUnavailable, {});
  }
  // `detail` names each relay with its failure.
  static ClientError all_relays_failed(std::string detail) {
    return ClientError(Kind::AllRelaysFailed, std::move(detail));
  }

  Kind kind() const { return kind_; }
  std::string message() const;

  friend bool operator==(const ClientError&, const ClientError&) = default;

 private:
  ClientError(Kind kind, std::string detail)
      : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;  // InvalidRelayUrl, AllRelaysFailed
};

}  // namespace fenwold::platform::nostr
