#include "coordinate_text.hpp"

#include <array>
#include <charconv>

namespace fenwold_events_codec {

namespace {

// Room for the longest fixed form of a double: 309 integer digits, or 324
// decimals of the smallest subnormal, with sign and point.
constexpr std::size_t longest_fixed_text = 400;

}  // namespace

std::string coordinate_text(double value) {
  std::array<char, longest_fixed_text> buffer{};
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                    std::chars_format::fixed);
  return std::string(buffer.data(), written.ptr);
}

}  // namespace fenwold_events_codec
