/*
 * Converts between positions and geohash text by repeatedly halving a latitude and a longitude
 * range. Both directions start from the full ranges, take five bits per character and switch axis
 * after each bit, longitude first. The switch carries on from one character to the next, so encode
 * and decode_centre must keep the same bit order.
 */
#include "geohash.hpp"

#include "fenwold/platform/text/ascii_case.hpp"

namespace fenwold_events_codec::geohash {

namespace {

constexpr std::string_view alphabet = "0123456789bcdefghjkmnpqrstuvwxyz";
constexpr int bits_per_character = 5;

struct Range {
  double low;
  double high;

  double middle() const { return (low + high) / 2; }
};

// Halves the range towards `value` and tells which half it kept.
bool narrow_to(Range& range, double value) {
  const double middle = range.middle();
  if (value > middle) {
    range.low = middle;
    return true;
  }
  range.high = middle;
  return false;
}

void narrow_by(Range& range, bool upper) {
  (upper ? range.low : range.high) = range.middle();
}

}  // namespace

std::string encode(Coordinates position, std::size_t length) {
  Range lat{-90, 90};
  Range lng{-180, 180};
  bool longitude_bit = true;
  std::string hash;
  hash.reserve(length);
  while (hash.size() < length) {
    // At latitude 0, longitude 0 the first five bits are 0, 0, 1, 1, 1, which make index 7 and the
    // character "7".
    std::size_t index = 0;
    for (int bit = 0; bit < bits_per_character; ++bit) {
      const bool upper = longitude_bit ? narrow_to(lng, position.lng)
                                       : narrow_to(lat, position.lat);
      index = (index << 1) | (upper ? 1 : 0);
      longitude_bit = !longitude_bit;
    }
    hash.push_back(alphabet[index]);
  }
  return hash;
}

std::optional<Coordinates> decode_centre(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  Range lat{-90, 90};
  Range lng{-180, 180};
  bool longitude_bit = true;
  for (char c : text) {
    const std::size_t index = alphabet.find(fenwold::platform::text::ascii_lower(c));
    if (index == std::string_view::npos) {
      return std::nullopt;
    }
    // Highest bit first, because encode shifts its first bit furthest left. "7" is 00111, which
    // leaves both axes at -45 to 0 and puts the centre at -22.5, -22.5.
    for (int bit = bits_per_character - 1; bit >= 0; --bit) {
      narrow_by(longitude_bit ? lng : lat, ((index >> bit) & 1) != 0);
      longitude_bit = !longitude_bit;
    }
  }
  return Coordinates{lat.middle(), lng.middle()};
}

}  // namespace fenwold_events_codec::geohash
