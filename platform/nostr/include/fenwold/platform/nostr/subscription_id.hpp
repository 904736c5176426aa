#pragma once

#include <compare>
#include <expected>
#include <string>

#include "fenwold/platform/secret/secure_random.hpp"

namespace fenwold::platform::nostr {

// The name a client gives a subscription in REQ and CLOSE.
class SubscriptionId {
 public:
  explicit SubscriptionId(std::string text) : text_(std::move(text)) {}

  // 32 secure random bytes hashed with SHA-256; the first 16 bytes of the
  // digest as 32 lower-case hexadecimal digits.
  static std::expected<SubscriptionId, secret::RandomUnavailable> generate();

  const std::string& text() const { return text_; }

  friend auto operator<=>(const SubscriptionId&, const SubscriptionId&) = default;

 private:
  std::string text_;
};

}  // namespace fenwold::platform::nostr
