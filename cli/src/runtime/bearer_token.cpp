#include "runtime/bearer_token.hpp"

#include <sodium.h>

namespace fenwold::runtime {

BearerToken& BearerToken::operator=(const BearerToken& other) {
  if (this != &other) {
    wipe();
    value_ = other.value_;
  }
  return *this;
}

BearerToken& BearerToken::operator=(BearerToken&& other) noexcept {
  if (this != &other) {
    wipe();
    value_ = std::move(other.value_);
    other.wipe();
  }
  return *this;
}

void BearerToken::wipe() noexcept {
  if (!value_.empty()) {
    sodium_memzero(value_.data(), value_.size());
  }
  value_.clear();
}

}  // namespace fenwold::runtime
