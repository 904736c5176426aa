#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fenwold_events_codec::geohash {

struct Coordinates {
  double lat;
  double lng;
};

// The geohash of a position with `length` characters. Bits alternate from
// longitude; a value equal to a range's midpoint takes the lower half.
std::string encode(Coordinates position, std::size_t length);

// The centre of the cell `text` names, ASCII upper case read as lower case;
// nothing when a character is outside the geohash alphabet or `text` is
// empty.
std::optional<Coordinates> decode_centre(std::string_view text);

}  // namespace fenwold_events_codec::geohash
