#include "commands/order/order_id.hpp"

#include <array>
#include <string_view>

namespace fenwold::runtime::order {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

void put_big_endian(std::array<std::uint8_t, 16>& bytes, std::size_t offset,
                    std::uint64_t value) {
  for (std::size_t index = 0; index < 8; ++index) {
    bytes[offset + index] = static_cast<std::uint8_t>(value >> (56 - 8 * index));
  }
}

// Unpadded: 16 bytes give 21 full sextets and one of two bits.
std::string base64url(const std::array<std::uint8_t, 16>& bytes) {
  std::string text;
  std::uint32_t bits = 0;
  int held = 0;
  for (std::uint8_t byte : bytes) {
    bits = (bits << 8) | byte;
    held += 8;
    while (held >= 6) {
      held -= 6;
      text += alphabet[(bits >> held) & 0x3F];
    }
  }
  if (held > 0) {
    text += alphabet[(bits << (6 - held)) & 0x3F];
  }
  return text;
}

}  // namespace

std::string order_id_from(unsigned __int128 nanoseconds, std::uint64_t counter) {
  std::array<std::uint8_t, 16> bytes{};
  put_big_endian(bytes, 0, static_cast<std::uint64_t>(nanoseconds >> 64));
  put_big_endian(bytes, 8, static_cast<std::uint64_t>(nanoseconds) ^ counter);
  return "ord_" + base64url(bytes);
}

std::string new_order_id(platform::clock::TimePoint now) {
  return order_id_from(platform::clock::unix_nanoseconds(now), ORDER_COUNTER.fetch_add(1));
}

}  // namespace fenwold::runtime::order
