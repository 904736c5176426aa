#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fenwold::platform::secret {

// Lower-case hexadecimal digits of `bytes`, two a byte.
std::string to_hex(std::span<const std::uint8_t> bytes);

// The same digits written into `out`, which holds `2 * bytes.size()` bytes;
// for secret bytes whose text must stay in wiped memory.
void write_hex(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> out);

// Decodes exactly `2 * out.size()` hexadecimal digits of either letter case
// into `out`. Returns false, leaving `out` zeroed, for any other text.
bool decode_hex(std::string_view text, std::span<std::uint8_t> out);

}  // namespace fenwold::platform::secret
