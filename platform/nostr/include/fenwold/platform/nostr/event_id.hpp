#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "fenwold/platform/nostr/event_error.hpp"

namespace fenwold::platform::nostr {

// A NIP-01 event id: the SHA-256 of the event's serialisation, 32 bytes.
class EventId {
 public:
  static constexpr std::size_t size = 32;

  explicit EventId(std::span<const std::uint8_t, size> bytes);

  // Reads 64 hexadecimal digits of either letter case, NIP-19 `note` or
  // `nevent` text in one letter case, or either of those after the
  // lower-case NIP-21 "nostr:" scheme. Nothing is trimmed.
  static std::expected<EventId, EventError> parse(std::string_view text);

  std::span<const std::uint8_t, size> bytes() const { return bytes_; }
  // 64 lower-case hexadecimal digits.
  std::string to_hex() const;

  // Byte order, which is also the order of the hexadecimal texts. Written
  // out, as not every standard library orders std::array with <=>.
  friend std::strong_ordering operator<=>(const EventId& left, const EventId& right) {
    return std::memcmp(left.bytes_.data(), right.bytes_.data(), size) <=> 0;
  }
  friend bool operator==(const EventId&, const EventId&) = default;

 private:
  std::array<std::uint8_t, size> bytes_;
};

}  // namespace fenwold::platform::nostr
