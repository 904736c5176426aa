#pragma once

#include <string>
#include <string_view>

#include "fenwold/platform/secret/secret_bytes.hpp"

namespace fenwold::config {

// The daemon's bearer token. It has no text form of its own so it cannot
// reach output, logs or messages by accident; only the request that sends
// it reads it, through reveal(). It lives in wiped memory, and a move hands
// that memory over, so no copy of the token is left behind.
class BearerToken {
 public:
  // Takes the token over and wipes `value`.
  explicit BearerToken(std::string value)
      : value_(platform::secret::SecretString::copy_of(value)) {
    platform::secret::wipe(value);
  }
  BearerToken(const BearerToken& other) : value_(other.value_.clone()) {}
  BearerToken& operator=(const BearerToken& other) {
    value_ = other.value_.clone();
    return *this;
  }
  BearerToken(BearerToken&&) noexcept = default;
  BearerToken& operator=(BearerToken&&) noexcept = default;

  std::string_view reveal() const { return value_.view(); }

  friend bool operator==(const BearerToken&, const BearerToken&) = default;

 private:
  platform::secret::SecretString value_;
};

}  // namespace fenwold::config
