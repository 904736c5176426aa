#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fenwold::platform::url::detail {

// A scheme the URL Standard treats as special: its URLs have hosts and
// hierarchical paths, and most have a default port.
struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};

// The special scheme named by `scheme` (lower case), or null.
const SpecialScheme* find_special_scheme(std::string_view scheme);

}  // namespace fenwold::platform::url::detail
