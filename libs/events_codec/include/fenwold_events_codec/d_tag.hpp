#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fenwold_events_codec::d_tag {

// True when `text`, untrimmed, is the 22-character unpadded base64url form
// of 16 bytes: 21 characters of A-Z, a-z, 0-9, "-" or "_", then one of
// "A", "Q", "g" or "w" (the last two bits of the value and four zero bits).
bool is_d_tag_base64url(std::string_view text);

// The d tag of 16 bytes: their unpadded base64url form, 22 characters.
std::string d_tag_from_bytes(const std::array<std::uint8_t, 16>& bytes);

// A new identifier in d-tag form from the time in nanoseconds and a
// counter: the time's high 64 bits, then its low 64 bits XORed with the
// counter, both big-endian. Two made at one instant with different
// counters differ.
std::string d_tag_from_time(unsigned __int128 nanoseconds, std::uint64_t counter);

}  // namespace fenwold_events_codec::d_tag
