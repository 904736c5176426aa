#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fenwold::platform::text {

// The number `text` writes when it is nothing but ASCII decimal digits (no
// sign, no space) and fits 64 bits; none otherwise, the empty text
// included.
std::optional<std::uint64_t> parse_decimal_digits(std::string_view text);

}  // namespace fenwold::platform::text
