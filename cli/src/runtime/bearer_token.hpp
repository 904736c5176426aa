#pragma once

#include <string>
#include <string_view>

namespace fenwold::runtime {

// The daemon's bearer token. It has no text form of its own so it cannot
// reach output, logs or messages by accident; only the request that sends
// it reads it, through reveal(). Its memory is wiped when it goes.
class BearerToken {
 public:
  explicit BearerToken(std::string value) : value_(std::move(value)) {}
  BearerToken(const BearerToken&) = default;
  BearerToken& operator=(const BearerToken& other);
  BearerToken(BearerToken&& other) noexcept : value_(std::move(other.value_)) { other.wipe(); }
  BearerToken& operator=(BearerToken&& other) noexcept;
  ~BearerToken() { wipe(); }

  std::string_view reveal() const { return value_; }

  friend bool operator==(const BearerToken&, const BearerToken&) = default;

 private:
  void wipe() noexcept;

  std::string value_;
};

}  // namespace fenwold::runtime
