#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fenwold::platform::nostr {

// Standard base64 (RFC 4648 section 4) with "=" padding.
std::string encode_base64(std::span<const std::uint8_t> bytes);

// Reads padded standard base64; none for any other text.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace fenwold::platform::nostr
